#!/usr/bin/env bash
# The OPTIONS section of the manual page lists exactly the options of the
# program's option table: each has an entry of its own, and no entry names an
# option the program does not take.
#
#   man_options.sh OPTION_NAMES MANPAGE
#
# OPTION_NAMES prints the table, one option a line as a user types it, with
# its equals sign where it takes a value (-d=).
set -u
option_names=$1
page=$2

program_options=$("$option_names" | sort -u)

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
  echo "found only $count options in the table printed by $option_names:"
  printf '%s\n' "$program_options"
  exit 1
fi

failed=0
missing=$(comm -23 <(printf '%s\n' "$program_options") <(printf '%s\n' "$page_options"))
if [ -n "$missing" ]; then
  echo "options of the program without an entry in the OPTIONS section of $page:"
  printf '%s\n' "$missing"
  failed=1
fi
unknown=$(comm -13 <(printf '%s\n' "$program_options") <(printf '%s\n' "$page_options"))
if [ -n "$unknown" ]; then
  echo "entries of the OPTIONS section of $page that the program does not take:"
  printf '%s\n' "$unknown"
  failed=1
fi
if [ "$failed" != 0 ]; then
  echo "entries found: $(printf '%s ' $page_options)"
  exit 1
fi
echo "all $count options documented: $(printf '%s ' $program_options)"
