# Prints the size of kettlebarn.exe and fails the build when it grows past
# what the host should need: a library pulled in unawares (iostreams, the C++
# library's exceptions) shows here first.
file(SIZE ${PROGRAM} size)
get_filename_component(name ${PROGRAM} NAME)
if(size GREATER 131072)
  message(FATAL_ERROR "${name} is ${size} bytes, more than the 128 KiB it should take")
endif()
message(STATUS "${name}: ${size} bytes")
