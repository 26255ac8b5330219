# Inlines the module, as base64, into the page, and labels the picture for
# screen readers with the advert's lines:
#   cmake -DTEMPLATE=... -DMODULE=... -DLINES=.../lines.txt -DPAGE=... [-DSCRIPT_FILE=...] -P make_page.cmake
# The script file, where given, is put in at @EXTRA_SCRIPT@; the page that is
# shipped has nothing there.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND base64 -w 0 ${MODULE} OUTPUT_VARIABLE encoded COMMAND_ERROR_IS_FATAL ANY)
file(READ ${TEMPLATE} page)
set(extra "")
if(SCRIPT_FILE)
  file(READ ${SCRIPT_FILE} extra)
endif()

# The label: the first line (the board's name), then the others, each a
# sentence; blank lines are pauses of the picture and say nothing. The lines
# are UTF-8 already, as the page is; only what HTML reads as markup is escaped.
file(READ ${LINES} lines)
string(ASCII 239 187 191 byte_order_mark)
string(FIND "${lines}" "${byte_order_mark}" at)
if(at EQUAL 0)
  string(SUBSTRING "${lines}" 3 -1 lines)
endif()
string(REPLACE "&" "&amp;" lines "${lines}")
string(REPLACE "<" "&lt;" lines "${lines}")
string(REPLACE ">" "&gt;" lines "${lines}")
string(REPLACE "\"" "&quot;" lines "${lines}")
string(REPLACE "\r" "" lines "${lines}")
string(REGEX REPLACE "[ \t]*\n[ \t\n]*" "\n" lines "${lines}")
string(STRIP "${lines}" lines)
string(FIND "${lines}" "\n" end)
if(end LESS 0)
  set(label "${lines} bulletin board advert")
else()
  string(SUBSTRING "${lines}" 0 ${end} name)
  math(EXPR rest_start "${end} + 1")
  string(SUBSTRING "${lines}" ${rest_start} -1 rest)
  string(REPLACE "\n" ". " rest "${rest}")
  set(label "${name} bulletin board advert: ${rest}")
endif()

string(REPLACE "@MODULE@" "${encoded}" page "${page}")
string(REPLACE "@EXTRA_SCRIPT@" "${extra}" page "${page}")
string(REPLACE "@LABEL@" "${label}" page "${page}")
file(WRITE ${PAGE} "${page}")
