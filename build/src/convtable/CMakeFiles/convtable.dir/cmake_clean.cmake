file(REMOVE_RECURSE
  "CMakeFiles/convtable.dir/convtable.cc.o"
  "CMakeFiles/convtable.dir/convtable.cc.o.d"
  "libconvtable.a"
  "libconvtable.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/convtable.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
