#!/usr/bin/env bash
# What the Windows zip holds: the program, the two support files, a plain
# text README whose Windows section comes first, and the license; every text
# file with CR LF line ends and its text otherwise as in the sources.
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
with zipfile.ZipFile(zip_path) as z:
    names = sorted(z.namelist())
    expected = sorted(["incwrap.exe", "README.TXT", "LICENSE.TXT", "XLATEHDR.TXT", "WRAPPER.TXT"])
    if names != expected:
        fail(f"holds {names}, expected {expected}")
    for name, source in [("LICENSE.TXT", "LICENSE"), ("XLATEHDR.TXT", "data/XLATEHDR.TXT"),
                         ("WRAPPER.TXT", "data/WRAPPER.TXT"), ("README.TXT", None)]:
        if name not in names:
            continue
        text = z.read(name)
        if text.replace(b"\r\n", b"").count(b"\n") or text.replace(b"\r\n", b"").count(b"\r"):
            fail(f"{name}: a line end that is not CR LF")
        if not text.endswith(b"\r\n"):
            fail(f"{name}: the last line has no CR LF")
        if source is not None and text.replace(b"\r\n", b"\n") != open(f"{src}/{source}", "rb").read():
            fail(f"{name}: not the text of {source}")
    if "README.TXT" in names:
        readme = z.read("README.TXT").replace(b"\r\n", b"\n").decode("utf-8")
        source = open(f"{src}/README.md", encoding="utf-8").read()
        start = source.index("\n## Windows\n") + 1
        end = source.find("\n## ", start)
        section = source[start:] if end == -1 else source[start:end + 1]
        rest = source[:start] + ("" if end == -1 else source[end + 1:])
        first_heading = readme.index("## ")
        if not readme[first_heading:].startswith(section.rstrip("\n")):
            fail("README.TXT: the Windows section does not come first")
        if rest not in readme:
            fail("README.TXT: the rest of the README is not all there")
if not failed:
    print("zip: ok")
sys.exit(1 if failed else 0)
PY
