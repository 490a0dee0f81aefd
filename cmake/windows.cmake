# The Windows cross build (scripts/windows): MariaDB Connector/C built for
# Windows gives the client library's headers; the program loads the library
# itself at run time and links nothing of it. Only the tests link its import
# library (PkgConfig::MARIADB_IMPORT), for their own set-up connections.
set(TAVREL_CONNECTOR_C "" CACHE PATH "Connector/C for Windows, as scripts/windows installs it")
if(NOT EXISTS "${TAVREL_CONNECTOR_C}/include/mariadb/mysql.h")
  message(FATAL_ERROR "TAVREL_CONNECTOR_C must name a Connector/C for Windows (scripts/windows)")
endif()
add_library(PkgConfig::MARIADB INTERFACE IMPORTED)
set_target_properties(PkgConfig::MARIADB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TAVREL_CONNECTOR_C}/include/mariadb")
add_library(PkgConfig::MARIADB_IMPORT INTERFACE IMPORTED)
set_target_properties(PkgConfig::MARIADB_IMPORT PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TAVREL_CONNECTOR_C}/include/mariadb"
  INTERFACE_LINK_LIBRARIES "${TAVREL_CONNECTOR_C}/lib/mariadb/liblibmariadb.dll.a")
set(TAVREL_CLIENT_DLL "${TAVREL_CONNECTOR_C}/lib/mariadb/libmariadb.dll")

# What every test program run under Wine needs (tests/windows): the prefix,
# and the one display of the run, which the fixture wine_display starts.
set(TAVREL_WINE_PREFIX "" CACHE PATH "The Wine prefix the tests run in (scripts/windows makes it)")
set(TAVREL_WINE_DISPLAY_STATE ${CMAKE_BINARY_DIR}/wine-display)
set(TAVREL_WINE_ENV "TAVREL_WINE_PREFIX=${TAVREL_WINE_PREFIX}"
    "TAVREL_WINE_DISPLAY=${TAVREL_WINE_DISPLAY_STATE}/display")

# Windows 7 and later; wide-character Win32 calls throughout.
target_compile_definitions(tavrel_options INTERFACE _WIN32_WINNT=0x0601 UNICODE _UNICODE
  _POSIX_THREAD_SAFE_FUNCTIONS=200112L) # localtime_r
# The C and C++ runtimes inside each executable: nothing to ship but the
# program and the client library.
target_link_options(tavrel_options INTERFACE -static)
