# Compiling sources for a target CMake is not configured for (wasm32, 16-bit
# real mode): each source becomes one object through a compiler and flags of
# its own, with header dependencies tracked through depfiles.
#
#   kettlebarn_cross_objects(OUT_VAR NAME name COMPILER cxx
#                            FLAGS flag... SOURCES source...)
#
# puts the object paths into OUT_VAR. NAME keeps objects of different
# programs, or of one program built with different flags, apart. Every
# compiler is given the language standard, KETTLEBARN_WARNINGS and the source
# and generated folders before FLAGS.
#
# Each command is also recorded, so that compile_commands.json names these
# sources as it names CMake's own: editors and linters see every program.
function(kettlebarn_cross_objects out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;COMPILER" "FLAGS;SOURCES")
  set(flags -std=c++${CMAKE_CXX_STANDARD} ${KETTLEBARN_WARNINGS} -I${PROJECT_SOURCE_DIR} -I${KETTLEBARN_GENERATED_DIR}
            ${arg_FLAGS})
  set(objects)
  foreach(source IN LISTS arg_SOURCES)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(object ${CMAKE_CURRENT_BINARY_DIR}/obj/${arg_NAME}/${relative}.o)
    get_filename_component(directory ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    set(command ${arg_COMPILER} ${flags} -MD -MF ${object}.d -c ${source} -o ${object})
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${command}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} (${arg_NAME})"
      VERBATIM)
    kettlebarn_record_compile_command(${CMAKE_CURRENT_BINARY_DIR} ${source} ${command})
    list(APPEND objects ${object})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

# A JSON string of TEXT.
function(kettlebarn_json_string out_var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

# One entry of the compilation database, its command as a list of arguments
# (no shell quoting to get wrong: the DOS flags carry quotes).
function(kettlebarn_record_compile_command directory source)
  set(arguments)
  foreach(argument IN LISTS ARGN)
    kettlebarn_json_string(quoted "${argument}")
    list(APPEND arguments "${quoted}")
  endforeach()
  list(JOIN arguments ", " arguments)
  kettlebarn_json_string(directory "${directory}")
  kettlebarn_json_string(source "${source}")
  set_property(GLOBAL APPEND PROPERTY KETTLEBARN_CROSS_COMPILE_COMMANDS
    "{\n  \"directory\": ${directory},\n  \"arguments\": [${arguments}],\n  \"file\": ${source}\n}")
endfunction()

# At the end of the configuration, when every program has been seen: the
# recorded commands go to cross_compile_commands.json, and a step of every
# build adds them to CMake's compile_commands.json. CMake writes that file
# afresh after each configuration, so the step runs again whenever it has.
function(kettlebarn_merge_compile_commands)
  if(NOT CMAKE_EXPORT_COMPILE_COMMANDS)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY KETTLEBARN_CROSS_COMPILE_COMMANDS)
  list(JOIN entries ",\n" entries)
  set(cross ${PROJECT_BINARY_DIR}/cross_compile_commands.json)
  file(WRITE ${cross}.new "[\n${entries}\n]\n")
  file(COPY_FILE ${cross}.new ${cross} ONLY_IF_DIFFERENT)
  file(REMOVE ${cross}.new)

  set(database ${PROJECT_BINARY_DIR}/compile_commands.json)
  set(stamp ${PROJECT_BINARY_DIR}/compile_commands.stamp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/MergeCompileCommands.cmake)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DDATABASE=${database} -DCROSS=${cross} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${database} ${cross} ${script}
    COMMENT "Adding the cross-compiled sources to compile_commands.json"
    VERBATIM)
  add_custom_target(kettlebarn_compile_commands ALL DEPENDS ${stamp})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kettlebarn_merge_compile_commands)
