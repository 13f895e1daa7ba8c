int one;
