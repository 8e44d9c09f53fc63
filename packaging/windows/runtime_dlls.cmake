# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run at install time (packaging/windows/CMakeLists.txt): installs beside the
# programs every DLL that they and the Qt plugins import, directly or through
# another DLL, found by file(GET_RUNTIME_DEPENDENCIES) among
# PLATAORA_DLL_DIRECTORIES. An import found nowhere stops the install rather
# than leaving a program that cannot start.
#
# For Windows executables CMake looks the imported names up in lower case, as
# Windows would; on this case-sensitive host Qt6Core.dll would then not be found
# as qt6core.dll. So the lookup goes through PLATAORA_DLL_LOOKUP, a folder of
# lower-case links to the DLLs (the first of a name, in the folders' order),
# and what is installed is the file a link names, under its own name.

# Windows' own DLLs, which every Windows has: those that Wine ships, the API
# sets, and the ones below (for a Wine that lacks some).
set(system_names
  kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 comdlg32 ws2_32 secur32 crypt32 msvcrt uxtheme
  dwmapi imm32 winmm version netapi32 userenv shlwapi d3d9 d3d11 d3d12 dxgi dwrite d2d1 dcomp wtsapi32
  setupapi shcore mpr bcrypt wldap32 ntdll comctl32 opengl32 authz iphlpapi rpcrt4 uiautomationcore)
list(JOIN system_names "|" system_names)
set(exclude "^api-ms-win-.*" "^ext-ms-.*" "^(${system_names})\\.dll$")
foreach(folder IN LISTS PLATAORA_WINDOWS_SYSTEM)
  file(GLOB wine_dlls RELATIVE "${folder}" "${folder}/*.dll")
  foreach(dll IN LISTS wine_dlls)
    string(TOLOWER "${dll}" dll)
    string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" dll "${dll}")
    list(APPEND exclude "^${dll}$")
  endforeach()
endforeach()

file(REMOVE_RECURSE "${PLATAORA_DLL_LOOKUP}")
file(MAKE_DIRECTORY "${PLATAORA_DLL_LOOKUP}")
foreach(folder IN LISTS PLATAORA_DLL_DIRECTORIES)
  file(GLOB dlls "${folder}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" name)
    if(NOT EXISTS "${PLATAORA_DLL_LOOKUP}/${name}")
      file(CREATE_LINK "${dll}" "${PLATAORA_DLL_LOOKUP}/${name}" SYMBOLIC)
    endif()
  endforeach()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${PLATAORA_OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${PLATAORA_DLL_USERS}
  MODULES ${PLATAORA_DLL_MODULES}
  DIRECTORIES "${PLATAORA_DLL_LOOKUP}"
  PRE_EXCLUDE_REGEXES ${exclude}
  RESOLVED_DEPENDENCIES_VAR found
  UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "The Windows program needs ${missing}, which was not built (scripts/windows-deps.sh)")
endif()
foreach(dll IN LISTS found)
  file(REAL_PATH "${dll}" dll)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}" TYPE SHARED_LIBRARY FILES "${dll}")
endforeach()
