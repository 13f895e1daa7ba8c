file(REMOVE_RECURSE
  "libdos.a"
)
