
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/dos/host_linux.cc" "src/dos/CMakeFiles/dos.dir/host_linux.cc.o" "gcc" "src/dos/CMakeFiles/dos.dir/host_linux.cc.o.d"
  "/work/main/src/dos/path.cc" "src/dos/CMakeFiles/dos.dir/path.cc.o" "gcc" "src/dos/CMakeFiles/dos.dir/path.cc.o.d"
  "/work/main/src/dos/wildcard.cc" "src/dos/CMakeFiles/dos.dir/wildcard.cc.o" "gcc" "src/dos/CMakeFiles/dos.dir/wildcard.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
