int baz;
