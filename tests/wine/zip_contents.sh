#!/usr/bin/env bash
# What the Windows zip holds: the program, the two support files, the README
# for Windows users, the license and the example; every text file with CR LF
# line ends and its text otherwise as in the sources; the README in pure
# ASCII, or UTF-8 behind a byte order mark, so that every Notepad shows it
# as written (Notepad of Windows 7 reads UTF-8 without the mark as the code
# page's).
#
#   tests/wine/zip_contents.sh ZIP SOURCE_DIR
set -u
zip=$1
src=$2
python3 - "$zip" "$src" <<'PY'
import sys, zipfile
zip_path, src = sys.argv[1], sys.argv[2]
failed = False
def fail(message):
    global failed
    print(message)
    failed = True
texts = {"README.TXT": "README-windows.txt", "LICENSE.TXT": "LICENSE", "XLATEHDR.TXT": "data/XLATEHDR.TXT",
         "WRAPPER.TXT": "data/WRAPPER.TXT", "example/termctl.c": "example/termctl.c"}
with zipfile.ZipFile(zip_path) as z:
    names = sorted(z.namelist())
    expected = sorted(["incwrap.exe"] + list(texts))
    if names != expected:
        fail(f"holds {names}, expected {expected}")
    for name, source in texts.items():
        if name not in names:
            continue
        text = z.read(name)
        if text.replace(b"\r\n", b"").count(b"\n") or text.replace(b"\r\n", b"").count(b"\r"):
            fail(f"{name}: a line end that is not CR LF")
        if not text.endswith(b"\r\n"):
            fail(f"{name}: the last line has no CR LF")
        if text.replace(b"\r\n", b"\n") != open(f"{src}/{source}", "rb").read().replace(b"\r\n", b"\n"):
            fail(f"{name}: not the text of {source}")
    if "README.TXT" in names:
        readme = z.read("README.TXT")
        utf8_with_mark = readme.startswith(b"\xef\xbb\xbf")
        try:
            readme.decode("utf-8" if utf8_with_mark else "ascii")
        except UnicodeDecodeError as error:
            fail(f"README.TXT: neither pure ASCII nor UTF-8 with a byte order mark: {error}")
if not failed:
    print("zip: ok")
sys.exit(1 if failed else 0)
PY
