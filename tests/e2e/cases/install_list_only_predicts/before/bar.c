/* Holds a single file-scope int definition and no include line. */
int bar;
