/* Defines one global int, x, and has no include lines. */
int x;
