int vb;
