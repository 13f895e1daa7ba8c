int ab;
