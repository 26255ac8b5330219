# Inlines the module, as base64, into the page, with the advert's code page
# for the script that reads the lines from the module, and the board's name
# as the title:
#   cmake -DTEMPLATE=... -DMODULE=... -DCODE_PAGE=... -DTITLE_FILE=... -DPAGE=... [-DSCRIPT_FILE=...] -P make_page.cmake
# The script file, where given, is put in at @EXTRA_SCRIPT@; the page that is
# shipped has nothing there.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND base64 -w 0 ${MODULE} OUTPUT_VARIABLE encoded COMMAND_ERROR_IS_FATAL ANY)
file(READ ${TEMPLATE} page)
set(extra "")
if(SCRIPT_FILE)
  file(READ ${SCRIPT_FILE} extra)
endif()
file(READ ${CODE_PAGE} code_page)
file(READ ${TITLE_FILE} title)
string(STRIP "${title}" title)
string(REPLACE "@MODULE@" "${encoded}" page "${page}")
string(REPLACE "@EXTRA_SCRIPT@" "${extra}" page "${page}")
string(REPLACE "@CODE_PAGE@" "${code_page}" page "${page}")
string(REPLACE "@TITLE@" "${title}" page "${page}")
file(WRITE ${PAGE} "${page}")
