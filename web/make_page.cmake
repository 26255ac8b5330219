# Inlines the module, as base64, into the page: cmake -DTEMPLATE=... -DMODULE=... -DPAGE=... -P
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND base64 -w 0 ${MODULE} OUTPUT_VARIABLE encoded COMMAND_ERROR_IS_FATAL ANY)
file(READ ${TEMPLATE} page)
string(REPLACE "@MODULE@" "${encoded}" page "${page}")
file(WRITE ${PAGE} "${page}")
