# Compiling sources for a target CMake is not configured for (wasm32, 16-bit
# real mode): each source becomes one object through a compiler and flags of
# its own, with header dependencies tracked through depfiles.
#
#   kettlebarn_cross_objects(OUT_VAR NAME name COMPILER cxx
#                            FLAGS flag... SOURCES source...)
#
# puts the object paths into OUT_VAR. NAME keeps objects of different
# programs, or of one program built with different flags, apart.
function(kettlebarn_cross_objects out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;COMPILER" "FLAGS;SOURCES")
  set(objects)
  foreach(source IN LISTS arg_SOURCES)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/obj/${arg_NAME}/${relative}.o)
    get_filename_component(directory ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${arg_COMPILER} ${arg_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} (${arg_NAME})"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()
