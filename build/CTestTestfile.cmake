# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src/dos")
subdirs("src/common")
subdirs("src/driver")
subdirs("src/convtable")
subdirs("src/wrapper")
subdirs("src/rewrite")
subdirs("tests/e2e")
