# tavrel.exe: a windowed program (no console of its own) carrying its
# manifest, icon and version resource, with Qt linked in statically together
# with the platforms it may choose: Windows' own, and minimal for a run that
# nobody can watch.
set(TAVREL_VERSION_QUAD ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
if(PROJECT_VERSION_PATCH)
  set(TAVREL_VERSION_QUAD ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
endif()
string(REPLACE "," "." TAVREL_VERSION_DOTTED ${TAVREL_VERSION_QUAD})
set(TAVREL_WINDOWS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows)
configure_file(windows/tavrel.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/tavrel.manifest @ONLY)
configure_file(windows/tavrel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/tavrel.rc @ONLY)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/tavrel.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CMAKE_CURRENT_BINARY_DIR}/tavrel.manifest ${TAVREL_WINDOWS_DIR}/tavrel.ico)
target_sources(tavrel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tavrel.rc)
set_target_properties(tavrel PROPERTIES WIN32_EXECUTABLE ON)
qt_import_plugins(tavrel INCLUDE Qt6::QWindowsIntegrationPlugin Qt6::QMinimalIntegrationPlugin)
