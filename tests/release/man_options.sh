#!/usr/bin/env bash
# Every option that the program accepts must have an entry of its own in the
# OPTIONS section of the manual page. The options are taken from the
# program's own usage text, so that the test follows the program.
#
#   man_options.sh PROGRAM MANPAGE
set -u
program=$1
page=$2

usage=$("$program" -h)

# Options of the usage text: the bracketed list of its first line and the
# leading words of its indented lines ("\t-h -? \tbrings up ..."). An option
# with a value counts by its name and equals sign (-d=va is -d=).
program_options=$(printf '%s\n' "$usage" | perl -ne '
  if (/^Usage: .*?\[(.*)\]/) { print "$_\n" for split " ", $1; next }
  if (/^\t(-\S.*?)(\t|$)/) { print "$_\n" for grep { /^-/ } split " ", $1 }
' | sed 's/=.*/=/' | sort -u)

# Tags of the OPTIONS section: the line after each .TP or .TQ, with the font
# macros joined as roff joins them and the escapes removed.
page_options=$(perl -ne '
  if (/^\.SH\s+"?(\S+)/) { $in = ($1 eq "OPTIONS"); next }
  next unless $in;
  if (/^\.T[PQ]\b/) { $tag = 1; next }
  next unless $tag;
  $tag = 0;
  chomp;
  my $text = $_;
  if ($text =~ s/^\.([BIR]{1,2})\s*//) {
    my $alternating = length($1) == 2;
    my @args = $text =~ /"((?:[^"]|"")*)"|(\S+)/g;
    @args = grep { defined } @args;
    $text = join($alternating ? "" : " ", @args);
  }
  $text =~ s/\\-/-/g;
  $text =~ s/\\f(\[[^]]*\]|\(..|.)//g;
  $text =~ s/\\[c&]//g;
  print "$_\n" for grep { /^[-\/]/ } split /[\s,]+/, $text;
' "$page" | sed 's/=.*/=/' | sort -u)

count=$(printf '%s\n' "$program_options" | grep -c .)
if [ "$count" -lt 6 ]; then
  echo "found only $count options in the usage text of $program:"
  printf '%s\n' "$usage"
  exit 1
fi

missing=$(comm -23 <(printf '%s\n' "$program_options") <(printf '%s\n' "$page_options"))
if [ -n "$missing" ]; then
  echo "options of the program without an entry in the OPTIONS section of $page:"
  printf '%s\n' "$missing"
  echo "entries found: $(printf '%s ' $page_options)"
  exit 1
fi
echo "all $count options documented: $(printf '%s ' $program_options)"
