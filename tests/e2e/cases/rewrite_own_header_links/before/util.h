/* Defines one global int, util, and has no include lines. */
int util;
