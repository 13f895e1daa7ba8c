/* Defines one file-scope int and includes no header at all. */
int bar;
