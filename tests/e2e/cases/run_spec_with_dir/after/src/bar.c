int bar;
