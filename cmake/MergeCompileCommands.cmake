# Adds the entries of CROSS (the cross-compiled sources) to the compilation
# database CMake wrote. Entries with "arguments" are those added before (CMake
# writes "command"), so running it twice gives the same file.
#   cmake -DDATABASE=compile_commands.json -DCROSS=cross_compile_commands.json -P MergeCompileCommands.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${DATABASE} database)
file(READ ${CROSS} cross)
# Joined as text, not as a list: an entry may hold a semicolon.
set(entries "")
foreach(json IN ITEMS database cross)
  string(JSON count LENGTH "${${json}}")
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON entry GET "${${json}}" ${index})
    string(JSON arguments ERROR_VARIABLE native GET "${entry}" arguments)
    if(json STREQUAL "cross" OR native)
      if(NOT entries STREQUAL "")
        string(APPEND entries ",\n")
      endif()
      string(APPEND entries "${entry}")
    endif()
  endforeach()
endforeach()
file(WRITE ${DATABASE}.new "[\n${entries}\n]\n")
file(RENAME ${DATABASE}.new ${DATABASE})
