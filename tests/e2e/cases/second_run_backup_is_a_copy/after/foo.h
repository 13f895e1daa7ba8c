/* Defines one global int, foo_h, and has no include lines. */
int foo_h;
