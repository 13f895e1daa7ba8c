#!/usr/bin/env bash
# Stops a run at one file call (the fault library's STOP mode), looks at the
# files or acts on the stopped run, lets it go on, and checks what it leaves.
#
#   stops.sh PROGRAM INJECT_LIBRARY private|interrupt|read_again|changed|installing|work_saved
#
#   private     the work file, at its first write, already has the input's
#               mode, access control list and extended attributes
#   interrupt   SIGINT, SIGTERM or SIGHUP in the middle of a large file
#               removes its work file and nothing else, also below a path
#               longer than PATH_MAX; during an installation it waits until
#               the installation is done
#   read_again  a file saved anew (a new file renamed over it) while the run
#               holds its first MiB back is left unchanged: the saved text
#               stays at its path, with no backup and no work file
#   changed     the same for a file saved in place (its bytes rewritten)
#               while its work file is written
#   installing  a file saved anew, by rename or in place, while the run is
#               held at a step of its installation (the backup's link, the
#               work file's rename) is left unchanged: the saved text stays
#               at its path, with no backup and no work file
#   work_saved  a killed run's work file, compared and found to be a
#               beginning of the output, is saved anew (by rename, other
#               text) while the run takes it away: the saved text stays,
#               and the file is left unchanged
#
# Exits 77 (skipped) where the library cannot stop the program, or where the
# file system keeps no access control lists (private).
set -u
program=$(realpath "$1")
library=$(realpath "$2")
scenario=$3

work=$(mktemp -d)
# Only a run still stopped is continued: "kill -CONT 0" would continue every
# process of the group, a stopped run of another test beside this one too.
trap '[ -n "${pid:-}" ] && kill -CONT "$pid" 2>/dev/null; chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/prog" "$work/run"
cp "$program" "$work/prog/incwrap"
printf 'unistd.h : io.h\n' > "$work/prog/XLATEHDR.TXT"
printf '#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' > "$work/prog/WRAPPER.TXT"
cd "$work/run" || exit 1

failures=0
fail() {
  echo "$scenario: $*"
  failures=$((failures + 1))
}

# Starts the program on the arguments given, to stop itself at the first
# call named CALL on a path ending in PATH_END (the AT-th, where set); sets
# pid. A shell starts a program in the background with SIGINT ignored: the
# run must see the signals as from a terminal.
start_stopping() {
  local call=$1 path_end=$2
  shift 2
  env --default-signal=INT,TERM,HUP LD_PRELOAD="$library" INCWRAP_FAULT=STOP INCWRAP_FAULT_AT="${AT:-1}" \
    INCWRAP_FAULT_CALL="$call" INCWRAP_FAULT_PATH="$path_end" INCWRAP_FAULT_LOG="$work/fired" \
    "$work/prog/incwrap" "$@" < /dev/null > "$work/console" 2> "$work/stderr" &
  pid=$!
}

# Waits until the run has stopped itself; false when it ended first.
stopped() {
  local state
  for _ in $(seq 1 1000); do
    state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$state" = T ] && return 0
    [ "$state" = Z ] && return 1
    sleep 0.01
  done
  return 1
}

go_on() {
  kill -CONT "$pid"
  wait "$pid"
  status=$?
  pid=
}

# The file's text after a run that is not stopped, in a scratch folder.
converted_text() {
  local scratch=$work/scratch
  rm -rf "$scratch" && mkdir "$scratch" && cp "$1" "$scratch/"
  (cd "$scratch" && "$work/prog/incwrap" "$(basename "$1")" > /dev/null) || return 1
  cat "$scratch/$(basename "$1")"
}

# After a run that met FILE saved anew meanwhile, SAVED its text: status 3,
# the warning, the saved text at FILE's name, nothing else left. LABEL, where
# given, heads each failure.
expect_saved() {
  local file=$1 saved=$2 label=${3:+$3: }
  [ "$status" = 3 ] || fail "${label}status $status"
  grep -qx "Warning -File $(printf '%s' "$file" | tr a-z A-Z) left unchanged: it changed while it was converted." \
    "$work/console" || fail "${label}console: $(tail -n 3 "$work/console")"
  cmp -s "$file" "$saved" || fail "${label}$file is not the text saved"
  [ "$(ls -A | tr '\n' ' ')" = "$file " ] || fail "${label}files afterwards: $(ls -A | tr '\n' ' ')"
}

# NAME WORD first|last: 1.5 MB of lines naming WORD, an include first or last.
big_file() {
  awk -v word="$2" -v where="$3" 'BEGIN {
    if (where == "first") print "#include <unistd.h>"
    for (i = 0; i < 100000; i++) printf "int %s_%d;\n", word, i
    if (where == "last") print "#include <unistd.h>"
  }' > "$1"
}

case $scenario in
private)
  umask 022
  printf 'int secret;\n#include <unistd.h>\n' > secret.c
  chmod 600 secret.c
  if ! command -v setfacl setfattr > /dev/null || ! setfacl -m u:nobody:r-- secret.c 2> /dev/null; then
    echo "$scenario: skipped: no setfacl or setfattr (packages acl, attr), or no access lists on this file system"
    exit 77
  fi
  setfattr -n user.origin -v vault secret.c
  acl_before=$(getfacl --omit-header secret.c)
  start_stopping write secret.cnv secret.c
  if ! stopped; then
    echo "$scenario: skipped: the preloaded library did not stop the program"
    exit 77
  fi
  [ "$(stat -c %a secret.cnv)" = "$(stat -c %a secret.c)" ] ||
    fail "at its first write the work file has mode $(stat -c %a secret.cnv), the input $(stat -c %a secret.c)"
  [ "$(getfacl --omit-header secret.cnv)" = "$acl_before" ] ||
    fail "at its first write the work file has the access list $(getfacl --omit-header secret.cnv | tr '\n' ' ')"
  [ "$(getfattr --only-values -n user.origin secret.cnv 2>&1)" = vault ] ||
    fail "at its first write the work file lacks the attribute user.origin"
  go_on
  [ "$status" = 0 ] || fail "status $status"
  [ "$(getfacl --omit-header secret.c)" = "$acl_before" ] || fail "the converted file lost the access list"
  [ "$(getfacl --omit-header secret.bak)" = "$acl_before" ] || fail "the backup lost the access list"
  ;;

interrupt)
  # In the middle of a large file, at its work file's second write, for each
  # signal; then at the first step of an installation (the backup's link);
  # then while a file is read whose work file is not made yet, beside a
  # NAME.cnv of the user.
  number=(INT:2 TERM:15 HUP:1)
  for pair in "${number[@]}"; do
    signal=${pair%%:*}
    rm -rf ./* && printf '#include <unistd.h>\n' > a.c && big_file big.c word first && printf '#include <unistd.h>\n' > c.c
    cp big.c ../big.orig && cp c.c ../c.orig
    AT=2 start_stopping write big.cnv '*.c'
    stopped || { fail "SIG$signal: the run did not stop in big.c"; continue; }
    [ -f big.cnv ] || fail "SIG$signal: no work file while big.c is written"
    kill -"$signal" "$pid"
    go_on
    [ "$status" = $((128 + ${pair#*:})) ] || fail "SIG$signal: status $status"
    [ "$(cat "$work/stderr")" = Interrupted. ] || fail "SIG$signal: standard error: $(cat "$work/stderr")"
    [ "$(ls | tr '\n' ' ')" = "a.bak a.c big.c c.c " ] || fail "SIG$signal: files afterwards: $(ls | tr '\n' ' ')"
    cmp -s big.c ../big.orig && cmp -s c.c ../c.orig || fail "SIG$signal: big.c or c.c changed"
    cmp -s a.c a.bak && fail "SIG$signal: a.c, done before, lost its result"
  done

  # Below a path longer than PATH_MAX, which no path call can name: the
  # work file is removed through its folder's handle.
  for pair in INT:2 TERM:15; do
    signal=${pair%%:*}
    rm -rf ./*
    long=$(printf 'd%.0s' $(seq 1 250))
    (for _ in $(seq 1 20); do mkdir "$long" && cd "$long" || exit 1; done
     big_file big.c word first) || { fail "deep: cannot make the tree"; continue; }
    AT=2 start_stopping write big.cnv -r '*.c'
    stopped || { fail "deep SIG$signal: the run did not stop in big.c"; continue; }
    kill -"$signal" "$pid"
    go_on
    [ "$status" = $((128 + ${pair#*:})) ] || fail "deep SIG$signal: status $status"
    [ "$(cat "$work/stderr")" = Interrupted. ] || fail "deep SIG$signal: standard error: $(cat "$work/stderr")"
    left=$(find . -type f -printf '%f\n')
    [ "$left" = big.c ] || fail "deep SIG$signal: files afterwards: $(echo $left)"
  done

  rm -rf ./* && big_file big.c word first && printf '#include <unistd.h>\n' > c.c && cp big.c ../big.orig
  start_stopping link big.c '*.c'
  if stopped; then
    kill -INT "$pid"
    go_on
    [ "$status" = 130 ] || fail "installation: status $status"
    [ "$(cat "$work/stderr")" = Interrupted. ] || fail "installation: standard error: $(cat "$work/stderr")"
    [ "$(ls | tr '\n' ' ')" = "big.bak big.c c.c " ] || fail "installation: files afterwards: $(ls | tr '\n' ' ')"
    cmp -s big.bak ../big.orig || fail "installation: big.bak is not the original"
    [ "$(converted_text ../big.orig)" = "$(cat big.c)" ] || fail "installation: big.c is not converted"
  else
    fail "installation: the run did not stop at the link"
  fi

  rm -rf ./* && printf '#include <unistd.h>\n' > a.c && printf 'int b;\n#include <unistd.h>\n' > b.c
  printf 'mine\n' > b.cnv
  start_stopping read b.c '*.c'
  if stopped; then
    kill -INT "$pid"
    go_on
    [ "$status" = 130 ] || fail "reading: status $status"
    [ "$(cat b.cnv)" = mine ] || fail "reading: the user's b.cnv is gone or changed"
    [ "$(ls | tr '\n' ' ')" = "a.bak a.c b.c b.cnv " ] || fail "reading: files afterwards: $(ls | tr '\n' ' ')"
  else
    fail "reading: the run did not stop at b.c"
  fi
  ;;

read_again | changed)
  # read_again: the include comes after more than 1 MiB of text held back:
  # the work file is made then, and the file is saved anew by rename.
  # changed: the include comes first, and the file is saved in place while
  # its work file is written.
  if [ "$scenario" = read_again ]; then
    big_file big.c old last
    big_file ../saved.c new last
    start_stopping open big.cnv big.c
  else
    big_file big.c old first
    big_file ../saved.c new first
    AT=2 start_stopping write big.cnv big.c
  fi
  stopped || { echo "$scenario: the run did not stop at the work file"; exit 1; }
  if [ "$scenario" = read_again ]; then
    cp ../saved.c ../saved.copy && mv ../saved.c big.c  # an editor saves the file anew
  else
    cp ../saved.c ../saved.copy && cat ../saved.c > big.c  # an editor writes the file over
  fi
  go_on
  expect_saved big.c ../saved.copy
  ;;

installing)
  for hold in link:a.c rename:a.cnv; do
    for save in rename in_place; do
      rm -rf ./* && printf '#include <unistd.h>\nint a;\n' > a.c
      printf 'int saved_%s;\n' "$save" > ../saved.c
      start_stopping "${hold%%:*}" "${hold#*:}" a.c
      stopped || { fail "$hold $save: the run did not stop"; continue; }
      if [ "$save" = rename ]; then
        cp ../saved.c ../saved.new && mv ../saved.new a.c  # an editor saves the file anew
      else
        cat ../saved.c > a.c  # an editor writes the file over
      fi
      go_on
      expect_saved a.c ../saved.c "$hold $save"
    done
  done
  ;;

work_saved)
  # b.cnv is what a run killed while it wrote b.c's work file leaves beside
  # a b.bak of b.c's own text (what an earlier run leaves once its result is
  # taken back); held at the move that takes it away, or at the first
  # removal after that, an editor saves b.cnv anew.
  for hold in rename:b.cnv unlink:; do
    rm -rf ./* && printf '#include <unistd.h>\nint b;\n' > b.c && cp b.c b.bak
    converted_text b.c | head -c 20 > b.cnv
    [ -s b.cnv ] || { fail "$hold: no beginning of the converted text"; continue; }
    start_stopping "${hold%%:*}" "${hold#*:}" b.c
    stopped || { fail "$hold: the run did not stop"; continue; }
    printf 'mine\n' > ../saved.cnv && mv ../saved.cnv b.cnv
    go_on
    [ "$status" = 3 ] || fail "$hold: status $status"
    grep -qx 'Warning -File B.C left unchanged: its work file B.cnv and backup B.bak may be left from a conversion that did not finish.' \
      "$work/console" || fail "$hold: console: $(tail -n 3 "$work/console")"
    [ "$(cat b.cnv)" = mine ] || fail "$hold: the b.cnv saved meanwhile is gone or changed"
    cmp -s b.bak b.c || fail "$hold: b.bak changed"
    [ "$(ls -A | tr '\n' ' ')" = "b.bak b.c b.cnv " ] || fail "$hold: files afterwards: $(ls -A | tr '\n' ' ')"
  done
  ;;

*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac
[ "$failures" = 0 ] && echo "$scenario: ok"
[ "$failures" = 0 ]
