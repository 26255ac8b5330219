# Prints the size of a .COM image; the largest DOS loads is 65280 bytes (the
# linker script already holds code, data and stack below 64 KiB).
file(SIZE ${PROGRAM} size)
get_filename_component(name ${PROGRAM} NAME)
if(size GREATER 65280)
  message(FATAL_ERROR "${name} is ${size} bytes, more than a .COM image may have")
endif()
message(STATUS "${name}: ${size} bytes")
