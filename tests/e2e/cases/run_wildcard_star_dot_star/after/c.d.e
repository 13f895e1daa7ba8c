int c;
