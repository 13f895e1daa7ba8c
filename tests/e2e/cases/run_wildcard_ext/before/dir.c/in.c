int in;
