file(REMOVE_RECURSE
  "libwrapper.a"
)
