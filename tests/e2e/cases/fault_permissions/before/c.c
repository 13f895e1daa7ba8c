/* Only a file-scope int definition; the file has no include. */
int c;
