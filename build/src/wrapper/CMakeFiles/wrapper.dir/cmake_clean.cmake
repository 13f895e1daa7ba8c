file(REMOVE_RECURSE
  "CMakeFiles/wrapper.dir/macros.cc.o"
  "CMakeFiles/wrapper.dir/macros.cc.o.d"
  "CMakeFiles/wrapper.dir/wrapperfile.cc.o"
  "CMakeFiles/wrapper.dir/wrapperfile.cc.o.d"
  "libwrapper.a"
  "libwrapper.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/wrapper.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
