file(REMOVE_RECURSE
  "CMakeFiles/dos.dir/host_linux.cc.o"
  "CMakeFiles/dos.dir/host_linux.cc.o.d"
  "CMakeFiles/dos.dir/path.cc.o"
  "CMakeFiles/dos.dir/path.cc.o.d"
  "CMakeFiles/dos.dir/wildcard.cc.o"
  "CMakeFiles/dos.dir/wildcard.cc.o.d"
  "libdos.a"
  "libdos.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/dos.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
