# The parts of the build beyond the headless core: each is a cache variable,
# KETTLEBARN_<PART>, set to AUTO (built where its tools are found), ON (built,
# and configuring fails without its tools) or OFF.
#
#   kettlebarn_part(PART "what it builds" FOUND "what is missing")
#
# leaves KETTLEBARN_BUILD_<PART> true when the part is built. FOUND is the
# result of the caller's search for the part's tools.
set(kettlebarn_skipped "" CACHE INTERNAL "")

function(kettlebarn_part part description found missing)
  set(KETTLEBARN_${part} AUTO CACHE STRING "Build ${description}: AUTO, ON or OFF")
  set_property(CACHE KETTLEBARN_${part} PROPERTY STRINGS AUTO ON OFF)
  set(setting ${KETTLEBARN_${part}})
  set(build FALSE)
  if(setting STREQUAL "OFF")
    set(skipped "${description} (turned off)")
  elseif(found)
    set(build TRUE)
  elseif(setting STREQUAL "AUTO")
    set(skipped "${description} (${missing})")
  else()
    message(FATAL_ERROR "KETTLEBARN_${part} is ON but ${description} cannot be built: ${missing}")
  endif()
  if(skipped)
    set(list ${kettlebarn_skipped})
    list(APPEND list "${skipped}")
    set(kettlebarn_skipped "${list}" CACHE INTERNAL "")
  endif()
  set(KETTLEBARN_BUILD_${part} ${build} PARENT_SCOPE)
endfunction()

# One line for everything left out, after all parts have been looked at.
function(kettlebarn_report_parts)
  if(kettlebarn_skipped)
    string(REPLACE ";" "; " skipped "${kettlebarn_skipped}")
    message(NOTICE "kettlebarn: not building ${skipped}")
  endif()
  set(kettlebarn_skipped "" CACHE INTERNAL "")
endfunction()
