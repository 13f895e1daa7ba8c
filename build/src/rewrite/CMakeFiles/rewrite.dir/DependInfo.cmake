
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/rewrite/infile.cc" "src/rewrite/CMakeFiles/rewrite.dir/infile.cc.o" "gcc" "src/rewrite/CMakeFiles/rewrite.dir/infile.cc.o.d"
  "/work/main/src/rewrite/replace.cc" "src/rewrite/CMakeFiles/rewrite.dir/replace.cc.o" "gcc" "src/rewrite/CMakeFiles/rewrite.dir/replace.cc.o.d"
  "/work/main/src/rewrite/wrapcheck.cc" "src/rewrite/CMakeFiles/rewrite.dir/wrapcheck.cc.o" "gcc" "src/rewrite/CMakeFiles/rewrite.dir/wrapcheck.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/src/wrapper/CMakeFiles/wrapper.dir/DependInfo.cmake"
  "/work/main/build/src/convtable/CMakeFiles/convtable.dir/DependInfo.cmake"
  "/work/main/build/src/driver/CMakeFiles/driver.dir/DependInfo.cmake"
  "/work/main/build/src/common/CMakeFiles/common.dir/DependInfo.cmake"
  "/work/main/build/src/dos/CMakeFiles/dos.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
