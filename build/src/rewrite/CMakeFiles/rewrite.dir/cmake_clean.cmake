file(REMOVE_RECURSE
  "CMakeFiles/rewrite.dir/infile.cc.o"
  "CMakeFiles/rewrite.dir/infile.cc.o.d"
  "CMakeFiles/rewrite.dir/replace.cc.o"
  "CMakeFiles/rewrite.dir/replace.cc.o.d"
  "CMakeFiles/rewrite.dir/wrapcheck.cc.o"
  "CMakeFiles/rewrite.dir/wrapcheck.cc.o.d"
  "librewrite.a"
  "librewrite.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/rewrite.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
