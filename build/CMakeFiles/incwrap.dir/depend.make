# Empty dependencies file for incwrap.
# This may be replaced when dependencies are built.
