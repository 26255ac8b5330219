# Inlines the module, as base64, into the page:
#   cmake -DTEMPLATE=... -DMODULE=... -DPAGE=... [-DSCRIPT_FILE=...] -P make_page.cmake
# The script file, where given, is put in at @EXTRA_SCRIPT@; the page that is
# shipped has nothing there.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND base64 -w 0 ${MODULE} OUTPUT_VARIABLE encoded COMMAND_ERROR_IS_FATAL ANY)
file(READ ${TEMPLATE} page)
set(extra "")
if(SCRIPT_FILE)
  file(READ ${SCRIPT_FILE} extra)
endif()
string(REPLACE "@MODULE@" "${encoded}" page "${page}")
string(REPLACE "@EXTRA_SCRIPT@" "${extra}" page "${page}")
file(WRITE ${PAGE} "${page}")
