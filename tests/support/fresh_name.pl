#!/usr/bin/env perl
# Prints the hidden name ".incwrap.XXXXXX" the program makes beside the
# backup name BACKUP when it draws the two letters RANDOM, so that a test
# can lay down what a killed run leaves:
#
#   fresh_name.pl RANDOM BACKUP
#
# The other four letters are the backup name's mark: FNV-1a (64 bits) over
# RANDOM, "/" and BACKUP with a to z upper-cased, as four digits of base 62.
use strict;
use warnings;
use Math::BigInt;

my ($random, $backup) = @ARGV;
die "usage: fresh_name.pl RANDOM BACKUP\n" unless defined $backup && length $random == 2;
my $letters = join '', 'A' .. 'Z', 'a' .. 'z', '0' .. '9';
my $modulus = Math::BigInt->new(2)->bpow(64);
my $hash = Math::BigInt->new('14695981039346656037');
(my $text = "$random/$backup") =~ tr/a-z/A-Z/;
for my $byte (unpack 'C*', $text) {
  $hash->bxor($byte)->bmul('1099511628211')->bmod($modulus);
}
my $mark = '';
for (1 .. 4) {
  my ($quotient, $digit) = $hash->copy->bdiv(62);
  $mark .= substr $letters, $digit->numify, 1;
  $hash = $quotient;
}
print ".incwrap.$random$mark\n";
