/* A lone file-scope int definition; no header is included. */
int x;
