# Empty compiler generated dependencies file for rewrite.
# This may be replaced when dependencies are built.
