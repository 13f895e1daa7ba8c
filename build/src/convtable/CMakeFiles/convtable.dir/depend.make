# Empty dependencies file for convtable.
# This may be replaced when dependencies are built.
