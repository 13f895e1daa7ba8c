int foo;
