file(REMOVE_RECURSE
  "librewrite.a"
)
