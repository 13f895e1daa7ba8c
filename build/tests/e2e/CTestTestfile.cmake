# CMake generated Testfile for 
# Source directory: /work/main/tests/e2e
# Build directory: /work/main/build/tests/e2e
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[e2e.replace_basic]=] "/work/main/tests/e2e/run_case.sh" "/work/main/build/incwrap" "/work/main/tests/e2e/cases/replace_basic")
set_tests_properties([=[e2e.replace_basic]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/e2e/CMakeLists.txt;6;add_test;/work/main/tests/e2e/CMakeLists.txt;0;")
add_test([=[e2e.usage_help]=] "/work/main/tests/e2e/run_case.sh" "/work/main/build/incwrap" "/work/main/tests/e2e/cases/usage_help")
set_tests_properties([=[e2e.usage_help]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/e2e/CMakeLists.txt;6;add_test;/work/main/tests/e2e/CMakeLists.txt;0;")
