file(REMOVE_RECURSE
  "libconvtable.a"
)
