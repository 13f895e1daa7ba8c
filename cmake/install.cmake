# Installation layout and the Debian package.
#
#   P/lib/incwrap/incwrap         the program, with its default support files
#   P/lib/incwrap/XLATEHDR.TXT    beside it, where the lookup finds them
#   P/lib/incwrap/WRAPPER.TXT
#   P/bin/incwrap                 -> ../lib/incwrap/incwrap
#   P/share/man/man1/incwrap.1
#   P/share/doc/incwrap/          README.md, LICENSE, CHANGELOG.md, example/
#
# The program finds its own directory through /proc/self/exe, which resolves
# the link in bin, so no data file has to live in bin. The directory is a
# fixed "lib", not a multiarch one: it holds the program, not libraries.

set(INCWRAP_PROGRAM_DIR lib/incwrap)

install(TARGETS incwrap RUNTIME DESTINATION ${INCWRAP_PROGRAM_DIR})
install(FILES data/XLATEHDR.TXT data/WRAPPER.TXT DESTINATION ${INCWRAP_PROGRAM_DIR})

# A relative link, made in the build tree and installed as a link, so that it
# holds under any prefix, under DESTDIR and inside the package.
set(incwrap_link ${CMAKE_BINARY_DIR}/install/incwrap)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${INCWRAP_PROGRAM_DIR}/incwrap ${incwrap_link} SYMBOLIC)
install(FILES ${incwrap_link} DESTINATION bin)

install(FILES man/incwrap.1 DESTINATION share/man/man1)
install(FILES README.md LICENSE CHANGELOG.md DESTINATION share/doc/incwrap)
install(DIRECTORY example/ DESTINATION share/doc/incwrap/example)

# make package: build/incwrap_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME incwrap)
set(CPACK_PACKAGE_VENDOR "the incwrap developers")
set(CPACK_PACKAGE_CONTACT "incwrap developers <incwrap@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rewrites UNIX includes in C sources for DOS compilers")
set(CPACK_PACKAGE_DESCRIPTION "incwrap helps to port C sources written for UNIX to a DOS C compiler.
It replaces every #include of a UNIX header listed in a table by a
wrapper text of the user's, typically a conditional that includes the DOS
header under DOS and the UNIX header elsewhere. Each file is converted in
place and its former content kept as NAME.bak; a later run recognises the
wraps it made.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "incwrap developers <incwrap@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
include(CPack)
