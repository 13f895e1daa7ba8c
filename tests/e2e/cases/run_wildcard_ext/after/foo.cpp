int cpp;
