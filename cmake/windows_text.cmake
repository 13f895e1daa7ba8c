# A text file of the Windows zip, with CR LF line ends as Windows editors
# expect: run as a script at build time.
#
#   cmake -DIN=... -DOUT=... -P windows_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
