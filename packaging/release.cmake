# Writes ARCHIVE, a gzipped tar of the build installed under NAME/ with its
# programs stripped, and README.md and LICENSE beside, and says its size.
#   cmake -DBUILD=dir -DSOURCE=dir -DNAME=kettlebarn-VERSION -DARCHIVE=file -P release.cmake
cmake_minimum_required(VERSION 3.25)
set(work ${ARCHIVE}.files)
file(REMOVE_RECURSE ${work})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${work}/${NAME} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${SOURCE}/README.md ${SOURCE}/LICENSE DESTINATION ${work}/${NAME})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${ARCHIVE}.new ${NAME}
                WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${ARCHIVE}.new ${ARCHIVE})
file(REMOVE_RECURSE ${work})
file(SIZE ${ARCHIVE} size)
math(EXPR kib "(${size} + 512) / 1024")
get_filename_component(archive_name ${ARCHIVE} NAME)
message(STATUS "${archive_name}: ${size} bytes (${kib} KiB)")
