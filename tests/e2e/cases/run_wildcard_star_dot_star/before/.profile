int p;
