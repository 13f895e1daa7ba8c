/* Holds one bare word, plain, with no include lines. */
plain
