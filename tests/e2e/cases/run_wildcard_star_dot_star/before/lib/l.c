int l;
