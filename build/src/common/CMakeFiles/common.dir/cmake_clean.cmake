file(REMOVE_RECURSE
  "CMakeFiles/common.dir/runstate.cc.o"
  "CMakeFiles/common.dir/runstate.cc.o.d"
  "libcommon.a"
  "libcommon.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/common.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
