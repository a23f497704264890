# Helpers shared by every folder: one static library per source folder, one
# test executable per test folder, precompiled Qt headers shared by all.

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
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Without the headers' times in it, ccache can reuse what was built on it.
  target_compile_options(velma_pch PRIVATE -Xclang -fno-pch-timestamp)
endif()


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
# The test_*.cpp files of the calling folder are linked into one executable of
# the folder, <folder>_tests: each file keeps its own QTEST_MAIN (compiled as
# velma_main_<file>), and a generated main runs the one its first argument
# names, handing it the other arguments ("<folder>_tests test_x -v2"). Each
# file stays one ctest entry, <folder>_test_x, run offscreen, and one build
# target of that name (building the folder's executable). Other .cpp files of
# the folder (shared fixtures) form one library of the folder, linked into it.
# The files of a folder share one program: what a test file defines outside an
# anonymous namespace must have a name of its own.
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
  # own.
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
  if(NOT _tests)
    return()
  endif()
  list(SORT _tests)
  set(_exe "${_prefix}_tests")
  set(_decl "")
  set(_table "")
  set(_options "")
  foreach(_t ${_tests})
    get_filename_component(_n "${_t}" NAME_WE)
    # The file's own main, renamed: QTEST_MAIN and its variants define `main`.
    set_property(SOURCE "${_t}" APPEND PROPERTY COMPILE_DEFINITIONS "main=velma_main_${_n}")
    string(APPEND _decl "int velma_main_${_n}(int argc, char **argv);\n")
    string(APPEND _table "    {\"${_n}\", velma_main_${_n}},\n")
    # A file giving the address sanitizer its options (read before main) has
    # its hook renamed too; the program's hook hands out the options of the
    # file its command line names.
    file(STRINGS "${_t}" _hook REGEX "__asan_default_options")
    if(_hook)
      set_property(SOURCE "${_t}" APPEND PROPERTY COMPILE_DEFINITIONS
        "__asan_default_options=velma_asan_options_${_n}")
      string(APPEND _decl "extern \"C\" const char *velma_asan_options_${_n}();\n")
      string(APPEND _options "    {\"${_n}\", velma_asan_options_${_n}},\n")
    endif()
  endforeach()
  set(_hook "")
  if(_options)
    set(_hook "
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
struct Options { const char *nom; const char *(*options)(); };
const Options kOptions[] = {
${_options}};
}

// Called by the sanitizer as it starts, before main and before the C library
// is ready: the command line is read with bare system calls.
extern \"C\" __attribute__((no_sanitize(\"address\", \"undefined\"))) const char *__asan_default_options()
{
    static char ligne[4096];
    const long fd = syscall(SYS_openat, AT_FDCWD, \"/proc/self/cmdline\", O_RDONLY);
    if (fd < 0)
        return \"\";
    const long n = syscall(SYS_read, fd, ligne, sizeof ligne - 1);
    syscall(SYS_close, fd);
    if (n <= 0)
        return \"\";
    ligne[n] = 0;
    long debut = 0;
    while (debut < n && ligne[debut] != 0)
        ++debut;
    ++debut; // the first argument: the test file
    if (debut >= n)
        return \"\";
    for (const Options &o : kOptions) {
        long i = 0;
        while (o.nom[i] != 0 && ligne[debut + i] == o.nom[i])
            ++i;
        if (o.nom[i] == 0 && ligne[debut + i] == 0)
            return o.options();
    }
    return \"\";
}
")
  endif()
  set(_main "${CMAKE_CURRENT_BINARY_DIR}/${_exe}_main.cpp")
  file(CONFIGURE OUTPUT "${_main}" CONTENT "// Generated by velma_tests(): runs the test file named by the first argument.
#include <cstdio>
#include <cstring>

${_decl}
// The test file running in this process, for a test that starts its own
// program again (fixtures/ecrivain.h).
const char *velma_test_en_cours = nullptr;

namespace {
struct Entree { const char *nom; int (*principal)(int, char **); };
const Entree kEntrees[] = {
${_table}};
}
${_hook}
int main(int argc, char **argv)
{
    for (const Entree &e : kEntrees) {
        if (argc >= 2 && std::strcmp(argv[1], e.nom) == 0) {
            velma_test_en_cours = e.nom;
            // The test sees its program's name, then its own arguments.
            argv[1] = argv[0];
            return e.principal(argc - 1, argv + 1);
        }
    }
    std::fprintf(stderr, \"usage: %s <test> [QtTest options]; tests:\\n\", argv[0]);
    for (const Entree &e : kEntrees)
        std::fprintf(stderr, \"  %s\\n\", e.nom);
    return 2;
}
" @ONLY)
  set_source_files_properties("${_main}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_AUTOMOC ON)
  velma_source_list(_list ${_exe} ${_tests})
  add_executable(${_exe} ${_tests} "${_main}" ${_list})
  target_link_libraries(${_exe} PRIVATE velma_qt Qt6::Test ${_fixtures} ${_deps})
  target_include_directories(${_exe} PRIVATE
    "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${_exe} PRIVATE
    VELMA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMA_SHIPPED_DIR="${VELMA_SHIPPED_DIR}")
  target_precompile_headers(${_exe} REUSE_FROM velma_pch)
  foreach(_t ${_tests})
    get_filename_component(_n "${_t}" NAME_WE)
    set(_target "${_prefix}_${_n}")
    # Building a test by its name builds its folder's executable.
    add_custom_target(${_target} DEPENDS ${_exe})
    add_test(NAME ${_target} COMMAND ${_exe} ${_n})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Europe/Paris"
      TIMEOUT 300)
  endforeach()
endfunction()
