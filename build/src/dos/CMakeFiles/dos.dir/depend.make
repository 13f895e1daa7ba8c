# Empty dependencies file for dos.
# This may be replaced when dependencies are built.
