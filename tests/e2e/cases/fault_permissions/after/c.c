/* Defines a single file-scope int c and includes no header. */
int c;
