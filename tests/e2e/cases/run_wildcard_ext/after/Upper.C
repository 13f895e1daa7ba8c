int upper;
