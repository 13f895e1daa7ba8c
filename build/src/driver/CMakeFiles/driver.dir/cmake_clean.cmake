file(REMOVE_RECURSE
  "CMakeFiles/driver.dir/cmdline.cc.o"
  "CMakeFiles/driver.dir/cmdline.cc.o.d"
  "CMakeFiles/driver.dir/install.cc.o"
  "CMakeFiles/driver.dir/install.cc.o.d"
  "CMakeFiles/driver.dir/report.cc.o"
  "CMakeFiles/driver.dir/report.cc.o.d"
  "libdriver.a"
  "libdriver.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/driver.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
