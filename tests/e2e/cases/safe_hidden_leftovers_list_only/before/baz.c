/* Defines one global int, baz, and has no include lines. */
int baz;
