/* Holds a single global int declaration and no include lines. */
int esc;
