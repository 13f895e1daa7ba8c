# Empty dependencies file for wrapper.
# This may be replaced when dependencies are built.
