# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures the project with a prefix that holds only libxlsxwriter, adds pxlib
# and shapelib to the prefix, configures the same folder again and builds the
# reader of the tables: what a Windows build folder goes through when the
# Windows libraries arrive after its first configure. Fails where a library
# missed at first is still taken for missing, or a path cached as NOTFOUND is
# used, once it is there.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#         -DXLSXWRITER_PC=... -DPXLIB_PC=... -DSHAPELIB_PC=... -P library_arrival.cmake
foreach(name SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER XLSXWRITER_PC PXLIB_PC SHAPELIB_PC)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "library_arrival.cmake needs -D${name}=...")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${prefix}/lib/pkgconfig)
file(COPY ${XLSXWRITER_PC} DESTINATION ${prefix}/lib/pkgconfig)

# pkg-config sees the prefix alone; find_path and find_library look in it alone,
# as the cross toolchain file makes them do.
set(environment PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig PKG_CONFIG_PATH=)
function(configure what)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment}
      ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
        -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release
        -DPLATAORA_WITH_QT=OFF -DPLATAORA_BUILD_TESTS=OFF -DPLATAORA_BUILD_BENCH=OFF
        -DCMAKE_FIND_ROOT_PATH=${prefix}
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Configuring ${what} failed:\n${output}")
  endif()
endfunction()

function(reader_compiled_with result)
  file(READ ${build}/compile_commands.json commands)
  string(REGEX MATCH "[^\n]*PLATAORA_HAVE_PXLIB=[01][^\n]*paradox_table\\.cpp" line "${commands}")
  if(line MATCHES "PLATAORA_HAVE_PXLIB=1")
    set(${result} pxlib PARENT_SCOPE)
  elseif(line)
    set(${result} "no pxlib" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

configure("with only libxlsxwriter in the prefix")
reader_compiled_with(first)
if(first)
  message(FATAL_ERROR "With no reader library in the prefix the reader of the tables was configured "
                      "(${first}): this check no longer starts from an empty prefix")
endif()

file(COPY ${PXLIB_PC} ${SHAPELIB_PC} DESTINATION ${prefix}/lib/pkgconfig)
configure("once pxlib and shapelib are in the prefix")
reader_compiled_with(second)
if(NOT second STREQUAL "pxlib")
  message(FATAL_ERROR "Once pxlib and shapelib are in the prefix, the reader of the tables is built "
                      "with '${second}' instead of pxlib")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} --build ${build} --target plataora_tables
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The reader of the tables did not build:\n${output}")
endif()
message(STATUS "Configured without the readers' libraries, then with them, and built the reader of the tables")
