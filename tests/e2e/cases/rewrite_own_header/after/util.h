/* Defines one file-scope int named util and nothing else. */
int util;
