# Writes the manual page busline.6 and its gzip copy: packaging/busline.6.in with the OPTIONS
# section that the executable prints from its option table, so the page names every option.
#   cmake -DEXE=path/to/busline -DTEMPLATE=packaging/busline.6.in -DVERSION=x.y.z
#         -DOUT=build/busline.6 -P packaging/manpage.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EXE} --dump-man-options OUTPUT_VARIABLE options RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR options STREQUAL "")
  message(FATAL_ERROR "${EXE} --dump-man-options failed (${status}): ${errors}")
endif()
file(READ ${TEMPLATE} page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(STRIP "${options}" options)
string(REPLACE "@OPTIONS@" "${options}" page "${page}")
file(WRITE ${OUT} "${page}")
# Debian wants manual pages compressed, and without a time stamp so the package repeats.
execute_process(COMMAND gzip -9nc ${OUT} OUTPUT_FILE ${OUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
