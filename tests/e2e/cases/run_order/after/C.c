int vC;
