/* Defines one global int, b, and has no include lines. */
int b;
