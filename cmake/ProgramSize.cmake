# Prints the size of a program and fails the build when it passes LIMIT bytes,
# saying WHY that is the limit.
#   cmake -DPROGRAM=file -DLIMIT=bytes -DWHY=text -P ProgramSize.cmake
file(SIZE ${PROGRAM} size)
get_filename_component(name ${PROGRAM} NAME)
if(size GREATER ${LIMIT})
  message(FATAL_ERROR "${name} is ${size} bytes, more than ${WHY}")
endif()
message(STATUS "${name}: ${size} bytes")
