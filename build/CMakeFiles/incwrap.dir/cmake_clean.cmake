file(REMOVE_RECURSE
  "CMakeFiles/incwrap.dir/src/driver/main.cc.o"
  "CMakeFiles/incwrap.dir/src/driver/main.cc.o.d"
  "incwrap"
  "incwrap.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/incwrap.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
