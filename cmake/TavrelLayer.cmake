# The layers of the source tree, one library each, and the build's proof that
# an include against their order does not compile.
#
# Each layer publishes its headers in an include root of its own in the build
# tree, one symbolic link per header under the folder's name ("platform/db.h").
# A target sees the root of its own layer and the roots of the layers it links,
# and no other header of the tree: the source root is no include directory.
# So "settings/settings.cpp" including "platform/db.h" finds no such file,
# because settings does not link the database layer.
#
#   tavrel_layer(<target> FOLDER <folder> SOURCES <files>... HEADERS <files>...
#                [INTERNAL_HEADERS <files>...]
#                [PUBLIC <targets>...] [PRIVATE <targets>...])
#
# SOURCES and HEADERS are relative to the current source directory; PUBLIC names
# the layers that the headers include, PRIVATE those that only the sources do.
# INTERNAL_HEADERS are the layer's own: its sources see them (in a root of
# their own, build/layers/<target>-internal/), the layers above do not; a test
# of the layer's insides adds that root with tavrel_layer_internals().
function(tavrel_layer target)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;HEADERS;INTERNAL_HEADERS;PUBLIC;PRIVATE" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(internal_root ${CMAKE_BINARY_DIR}/layers/${target}-internal)
  # A header taken off the list must not stay visible from an earlier run.
  file(REMOVE_RECURSE ${root} ${internal_root})
  file(MAKE_DIRECTORY ${root}/${ARG_FOLDER} ${internal_root}/${ARG_FOLDER})
  foreach(header IN LISTS ARG_HEADERS)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${ARG_FOLDER}/${header}
         SYMBOLIC)
  endforeach()
  foreach(header IN LISTS ARG_INTERNAL_HEADERS)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header}
         ${internal_root}/${ARG_FOLDER}/${header} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${ARG_SOURCES} ${ARG_HEADERS} ${ARG_INTERNAL_HEADERS})
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${internal_root})
  set_target_properties(${target} PROPERTIES TAVREL_INTERNAL_ROOT ${internal_root})
  target_link_libraries(${target} PUBLIC tavrel_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  # What the layer's own sources see, for tavrel_layer_probe.
  set_target_properties(${target} PROPERTIES TAVREL_SEES "${ARG_PUBLIC};${ARG_PRIVATE}")
endfunction()

# For a test of a layer's insides: the layer's internal headers, and the
# layers its sources see.
function(tavrel_layer_internals consumer layer)
  get_target_property(root ${layer} TAVREL_INTERNAL_ROOT)
  get_target_property(sees ${layer} TAVREL_SEES)
  target_include_directories(${consumer} PRIVATE ${root})
  target_link_libraries(${consumer} PRIVATE ${sees})
endfunction()

# A test that compiles one include as a source of the layer would, with what
# that layer sees. EXPECT compiles: it must build; EXPECT missing: the
# compiler must fail for want of that very header.
#
#   tavrel_layer_probe(<layer target> <header, as in #include "..."> EXPECT compiles|missing)
function(tavrel_layer_probe layer header)
  cmake_parse_arguments(ARG "" "EXPECT" "" ${ARGN})
  string(MAKE_C_IDENTIFIER "${layer}_${header}" id)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probes/${id}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(probe_${id} OBJECT EXCLUDE_FROM_ALL ${source})
  get_target_property(sees ${layer} TAVREL_SEES)
  target_link_libraries(probe_${id} PRIVATE ${layer} ${sees})
  if(ARG_EXPECT STREQUAL "compiles")
    set(test_name layers.${layer}_sees_${header})
  else()
    set(test_name layers.${layer}_does_not_see_${header})
  endif()
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${id})
  # Builds in the one build tree take turns.
  set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK build_tree LABELS layers)
  if(ARG_EXPECT STREQUAL "missing")
    string(REGEX REPLACE "([][.+*?()^$|\\\\])" "\\\\\\1" quoted "${header}")
    # gcc: "fatal error: platform/db.h: No such file"; clang: "'platform/db.h' file not found".
    set_tests_properties(${test_name} PROPERTIES PASS_REGULAR_EXPRESSION
                         "${quoted}: No such file|'${quoted}' file not found")
  endif()
endfunction()
