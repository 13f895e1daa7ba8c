#!/usr/bin/env bash
# What the Windows exe states and carries: the oldest Windows it runs on
# (6.1, Windows 7) as its operating system and subsystem version, no
# symbols or debugging sections (it ships stripped), no DLL beyond KERNEL32
# and the C runtime, and a manifest that allows long paths.
#
#   tests/wine/exe_header.sh OBJDUMP EXE
set -u
objdump=$1
exe=$2
failed=0
headers=$("$objdump" -p "$exe") || exit 1
for field in MajorOSystemVersion:6 MinorOSystemVersion:1 MajorSubsystemVersion:6 MinorSubsystemVersion:1; do
  name=${field%:*}
  want=${field#*:}
  got=$(awk -v n="$name" '$1 == n { print $2 }' <<< "$headers")
  if [ "$got" != "$want" ]; then
    echo "$name is ${got:-missing}, expected $want"
    failed=1
  fi
done
if "$objdump" -h "$exe" | grep -q '\.debug'; then
  echo "debugging sections left in the exe"
  failed=1
fi
if ! "$objdump" -t "$exe" | grep -q 'no symbols'; then
  echo "symbols left in the exe"
  failed=1
fi
dlls=$(awk '/DLL Name:/ { print toupper($3) }' <<< "$headers" | sort | tr '\n' ' ')
if [ "$dlls" != "KERNEL32.DLL MSVCRT.DLL " ]; then
  echo "imports $dlls, expected KERNEL32.DLL MSVCRT.DLL only"
  failed=1
fi
if ! grep -aq '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' "$exe"; then
  echo "no manifest entry for long paths"
  failed=1
fi
[ "$failed" = 0 ] && echo "exe header: ok"
exit "$failed"
