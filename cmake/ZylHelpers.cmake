# The environment ctest gives every test: the offscreen platform and, in a
# sanitizer build, the sanitizers' options: every report fails its test, with
# the stack that led to it; LeakSanitizer's suppressions hold Qt's own leaks
# only.
set(ZYL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
# Settings, data and caches of the tests stay in the build folder: a test's
# dialog or settings never change the developer's own (Qt's file dialogs
# remember the last folder visited for every program of the user), and no
# test reads what the developer's programs left there.
list(APPEND ZYL_TEST_ENVIRONMENT
     "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
     "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data"
     "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache")
# A test's time limit: generous, for a loaded machine; the sanitizers make
# every test some times slower.
set(ZYL_TEST_TIMEOUT 300)
if(ZYL_SANITIZE)
  set(ZYL_TEST_TIMEOUT 900)
  list(APPEND ZYL_TEST_ENVIRONMENT
       "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:halt_on_error=1"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
       "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()

# Shared settings for every target of the project.
function(zyl_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ZYL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
endfunction()

# Precompiled Qt headers: one header list per layer.
function(zyl_pch_core target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)
endfunction()

function(zyl_pch_widgets target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_widgets.h)
endfunction()

# Test programs: the test_*.cpp files of a layer folder are linked into one
# program per kind, <layer>_gtests (GoogleTest) and <layer>_qtests (QtTest,
# the files that end in QTEST_MAIN), with a precompiled header; linking and
# compiling the framework headers once per layer instead of once per file is
# most of the build time of the tests. ctest still has one entry per file,
# <layer>_<file>, which runs the program on that file's tests alone in a
# process of its own (tests/core/gtest_main.cpp, tests/support/qtest_main.cpp).
# For each entry a script of the same name in the build folder runs it by hand,
# and a target of that name builds its program.
#
# The tests find the source tree through ZYL_SOURCE_DIR in their environment
# rather than through an absolute path compiled in, which would defeat ccache
# for clones in other folders.
function(zyl_add_test_folder layer)
  # Qt6::Test defines the absolute build and source folders (for QFINDTESTDATA)
  # on the compiler's command line, where they would make every test object
  # miss ccache in a clone in another folder; the tests use ZYL_SOURCE_DIR.
  if(NOT TARGET zyl_qttest)
    add_library(zyl_qttest INTERFACE)
    target_include_directories(zyl_qttest SYSTEM INTERFACE
                               $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(zyl_qttest INTERFACE QT_TESTLIB_LIB)
    target_link_libraries(zyl_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
  endif()
  cmake_parse_arguments(ARG "" "" "GTEST_LIBS;QTEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  set(gtest_sources "")
  set(qtest_sources "")
  foreach(src ${sources})
    file(STRINGS ${src} qtest_main REGEX "^[ \t]*QTEST_MAIN[ \t]*\\(" LIMIT_COUNT 1)
    if(qtest_main)
      list(APPEND qtest_sources ${src})
    else()
      list(APPEND gtest_sources ${src})
    endif()
  endforeach()
  if(gtest_sources)
    set(program ${layer}_gtests)
    add_executable(${program} ${gtest_sources})
    target_link_libraries(${program} PRIVATE zyl_core_testmain ${ARG_GTEST_LIBS}
                          GTest::gtest GTest::gmock)
    zyl_test_program_defaults(${program} ${PROJECT_SOURCE_DIR}/cmake/pch_gtest.h)
    zyl_add_test_entries(${layer} ${program} ${gtest_sources})
  endif()
  if(qtest_sources)
    set(program ${layer}_qtests)
    add_executable(${program} ${qtest_sources} ${PROJECT_SOURCE_DIR}/tests/support/qtest_main.cpp)
    target_link_libraries(${program} PRIVATE ${ARG_QTEST_LIBS} zyl_qttest)
    zyl_test_program_defaults(${program} ${PROJECT_SOURCE_DIR}/cmake/pch_qtest.h)
    zyl_add_test_entries(${layer} ${program} ${qtest_sources})
  endif()
endfunction()

function(zyl_test_program_defaults program pch)
  zyl_target_defaults(${program})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  # The header is force-included even where precompiled headers are off: the
  # QtTest one turns QTEST_MAIN into a registry entry.
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${program} PRIVATE -include ${pch})
  else()
    target_precompile_headers(${program} PRIVATE ${pch})
  endif()
endfunction()

function(zyl_add_test_entries layer program)
  foreach(src ${ARGN})
    get_filename_component(stem ${src} NAME_WE)
    set(name ${layer}_${stem})
    add_test(NAME ${name} COMMAND ${program} ${stem})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${ZYL_TEST_ENVIRONMENT};ZYL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT ${ZYL_TEST_TIMEOUT})
    add_custom_target(${name})
    add_dependencies(${name} ${program})
    set(ZYL_TEST_PROGRAM ${program})
    set(ZYL_TEST_FILE ${stem})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/test_entry.sh.in ${CMAKE_CURRENT_BINARY_DIR}/${name}
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endfunction()
