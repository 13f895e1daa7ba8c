upper y
