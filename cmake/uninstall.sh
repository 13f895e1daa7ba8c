#!/bin/sh
# Removes what `cmake --install` installed, as MANIFEST (the build's
# install_manifest.txt) lists it, and the folders of incwrap's own that this
# leaves empty (lib/incwrap, share/doc/incwrap and its example); the folders
# a prefix shares with other programs (bin, share/man/man1) stay.
#
#   uninstall.sh MANIFEST
set -u
manifest=$1
if [ ! -f "$manifest" ]; then
  echo "$manifest: no install of this build to remove" >&2
  exit 1
fi
status=0
while IFS= read -r file || [ -n "$file" ]; do  # its last line has no line end
  [ -n "$file" ] || continue
  rm -f -- "$file" || status=1
  # Its folders named for incwrap, from the deepest, once empty; a later
  # file of the list empties a folder that is not yet.
  dir=${file%/*}
  while case $dir in */incwrap | */incwrap/*) true ;; *) false ;; esac; do
    rmdir -- "$dir" 2>/dev/null || break
    dir=${dir%/*}
  done
done < "$manifest"
exit $status
