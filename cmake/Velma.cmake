# Helpers shared by every folder: one static library per source folder, one
# test executable per test file, precompiled Qt headers shared by all.

add_library(velma_qt INTERFACE)
target_link_libraries(velma_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
target_include_directories(velma_qt INTERFACE "${PROJECT_SOURCE_DIR}/src")

# Precompiled headers: built once, reused by every library and test.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/pch_dummy.cpp" CONTENT "// precompiled headers holder\n")
add_library(velma_pch STATIC "${CMAKE_BINARY_DIR}/pch_dummy.cpp")
target_link_libraries(velma_pch PUBLIC velma_qt)
target_precompile_headers(velma_pch PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtSql/QtSql>
  <vector> <string> <memory> <functional> <optional>)


# Keeps the targets of the list that exist: folders may name libraries of
# folders that are not written yet.
function(velma_present_targets out)
  set(_r)
  foreach(_t ${ARGN})
    if(TARGET ${_t})
      list(APPEND _r ${_t})
    endif()
  endforeach()
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# moc runs again only when a file it has already read changes: a header added
# to a folder later would never be seen. Each target therefore carries a small
# header listing its files, rewritten when the list changes, which moc reads.
function(velma_source_list out name)
  set(_text "// Files of ${name}, for moc to notice new ones.\n")
  foreach(_f ${ARGN})
    string(APPEND _text "// ${_f}\n")
  endforeach()
  set(_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_files.h")
  file(CONFIGURE OUTPUT "${_file}" CONTENT "${_text}")
  set(${out} "${_file}" PARENT_SCOPE)
endfunction()

# velma_library(<name> DEPS <targets...>)
# Builds every .cpp/.h of the calling folder into a static library.
function(velma_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  velma_source_list(_list ${name} ${_src})
  add_library(${name} STATIC ${_src} ${ARG_EXTRA_SOURCES} ${_list})
  velma_present_targets(_deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC velma_qt ${_deps})
  target_precompile_headers(${name} REUSE_FROM velma_pch)
endfunction()

# velma_tests(DEPS <targets...>)
# Each test_*.cpp of the calling folder becomes one test executable and one
# ctest entry, run offscreen. Other .cpp files of the folder (shared fixtures)
# form one library of the folder, linked into each of its tests.
function(velma_tests)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp")
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(_helpers ${_all})
  if(_tests)
    list(REMOVE_ITEM _helpers ${_tests})
  endif()
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" _prefix "${_rel}")
  velma_present_targets(_deps ${ARG_DEPS})
  # The folder's shared fixtures are compiled once, into a library of their
  # own, rather than into every test of the folder.
  set(_fixtures)
  list(FILTER _helpers INCLUDE REGEX "\\.cpp$")
  if(_helpers)
    set(_fixtures "${_prefix}_fixtures")
    file(GLOB _headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    velma_source_list(_flist ${_fixtures} ${_helpers} ${_headers})
    add_library(${_fixtures} STATIC ${_helpers} ${_headers} ${_flist})
    target_link_libraries(${_fixtures} PUBLIC velma_qt Qt6::Test ${_deps})
    target_include_directories(${_fixtures} PUBLIC
      "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${_fixtures} PUBLIC
      VELMA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VELMA_SHIPPED_DIR="${VELMA_SHIPPED_DIR}")
    target_precompile_headers(${_fixtures} REUSE_FROM velma_pch)
  endif()
  foreach(_t ${_tests})
    get_filename_component(_n "${_t}" NAME_WE)
    set(_target "${_prefix}_${_n}")
    velma_source_list(_list ${_target} "${_t}")
    add_executable(${_target} "${_t}" ${_list})
    target_link_libraries(${_target} PRIVATE velma_qt Qt6::Test ${_fixtures} ${_deps})
    target_include_directories(${_target} PRIVATE
      "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${_target} PRIVATE
      VELMA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VELMA_SHIPPED_DIR="${VELMA_SHIPPED_DIR}")
    target_precompile_headers(${_target} REUSE_FROM velma_pch)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Europe/Paris"
      TIMEOUT 300)
  endforeach()
endfunction()
