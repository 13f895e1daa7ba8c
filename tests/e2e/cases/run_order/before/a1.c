int va1;
