lower y
