/* Holds one line, int sub/y, and no include lines. */
int sub/y;
