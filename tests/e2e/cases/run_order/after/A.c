int vA;
