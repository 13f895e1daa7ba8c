# The text files of the Windows zip, with CR LF line ends as Windows editors
# expect: run as a script at build time.
#
#   cmake -DREADME=... -DOUT=... -P windows_text.cmake    README.TXT: the
#       README as plain text, its Windows section first
#   cmake -DIN=... -DOUT=... -P windows_text.cmake        any other text file
function(write_with_crlf path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${path}" "${text}")
endfunction()

if(DEFINED README)
  file(READ "${README}" text)
  string(FIND "${text}" "\n## Windows\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no Windows section")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  # The section runs to the next heading of its level, or to the end.
  string(FIND "${rest}" "\n## " length)
  if(length EQUAL -1)
    set(windows "${rest}")
    string(SUBSTRING "${text}" 0 ${start} others)
  else()
    math(EXPR length "${length} + 1")
    string(SUBSTRING "${rest}" 0 ${length} windows)
    string(SUBSTRING "${rest}" ${length} -1 after)
    string(SUBSTRING "${text}" 0 ${start} before)
    set(others "${before}${after}")
  endif()
  string(REGEX REPLACE "\n+$" "\n" windows "${windows}")
  write_with_crlf("${OUT}" "incwrap for Windows\n===================\n\n${windows}\n\n${others}")
else()
  file(READ "${IN}" text)
  write_with_crlf("${OUT}" "${text}")
endif()
