/* Defines one file-scope int x; there is no include here. */
int x;
