# Run by CPack on the staged package tree, before the .deb is made: what
# Debian asks of a package beyond the install layout. The manual page is
# compressed, and the license and change log also stand under the names that
# Debian's tools look for.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share)
set(doc ${staged}/doc/incwrap)

execute_process(COMMAND gzip -9nf ${staged}/man/man1/incwrap.1 COMMAND_ERROR_IS_FATAL ANY)

# A native package's changelog.gz, in Debian's format, pointing at ours; its
# date is the release date that CHANGELOG.md gives the version.
file(STRINGS ${doc}/CHANGELOG.md heading REGEX "^## \\[${CPACK_PACKAGE_VERSION}\\] - ")
if(NOT heading)
  message(FATAL_ERROR "CHANGELOG.md has no heading for ${CPACK_PACKAGE_VERSION}")
endif()
string(REGEX REPLACE ".* - " "" release_day "${heading}")
execute_process(COMMAND date -u -R -d "${release_day} 12:00" OUTPUT_VARIABLE release_date
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${doc}/changelog
     "incwrap (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Release ${CPACK_PACKAGE_VERSION}; see CHANGELOG.md in this directory.\n"
     "\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${release_date}\n")
execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)

# The MIT license in Debian's copyright format: a paragraph break is " .".
file(READ ${doc}/LICENSE license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
file(WRITE ${doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: incwrap\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 the incwrap developers\n"
     "License: Expat\n"
     " ${license}")
