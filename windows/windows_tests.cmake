# The unit tests for Windows, built against GoogleTest's sources (Debian's
# googletest) and run under Wine by windows/test_windows.sh, each in a
# folder of its own. The tests' helpers are the same, with
# support_process_win32.cpp starting the program with CreateProcess.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_library(test_support STATIC tests/support.cpp tests/support_process_win32.cpp)
target_link_libraries(test_support PUBLIC tarnolis_headless gtest)
target_compile_definitions(test_support PRIVATE
  TARNOLIS_BINARY="$<TARGET_FILE:tarnolis>"
  TARNOLIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The tests that need a POSIX system, and why:
# - they read the screenshots back with libpng, which Debian does not build
#   for Windows (windows/test_windows.sh compares the Windows program's
#   screenshots with the Linux program's byte for byte instead);
set(POSIX_ONLY_TESTS test_book test_computer_game test_editor test_game_over test_game_run test_links
  test_move_entry test_platform test_settings test_storage)
# - they stop a child before a chosen write, which needs fork;
list(APPEND POSIX_ONLY_TESTS test_kill_points test_load_game)
# - they set up what only POSIX has: symbolic links, file modes, another
#   user, a FIFO, descriptors, signals and poll.
list(APPEND POSIX_ONLY_TESTS test_folder_lock test_record_file test_startup test_replace_game test_uci
  test_command_line)

file(GLOB TEST_SOURCES CONFIGURE_DEPENDS tests/test_*.cpp)
set(WINDOWS_TESTS "")
foreach(test_source ${TEST_SOURCES})
  get_filename_component(test_name ${test_source} NAME_WE)
  if(test_name IN_LIST POSIX_ONLY_TESTS)
    continue()
  endif()
  add_executable(${test_name} ${test_source})
  target_link_libraries(${test_name} PRIVATE test_support gtest_main)
  set_target_properties(${test_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  list(APPEND WINDOWS_TESTS ${test_name})
endforeach()
# The page's key table is a presenter's, tested alone.
target_sources(test_web_keys PRIVATE src/platform/presenters/web_keys.cpp)
add_custom_target(windows_tests ALL DEPENDS ${WINDOWS_TESTS})

# The program stopped before a chosen write (kill points under Wine).
add_executable(stopped_program windows/stopped_program.cpp windows/stopped_main.cpp)
target_include_directories(stopped_program PRIVATE src)
target_link_libraries(stopped_program PRIVATE tarnolis_headless winmm)
target_sources(stopped_program PRIVATE src/platform/presenters/window_win32.cpp)
target_compile_definitions(stopped_program PRIVATE TARNOLIS_VERSION="${PROJECT_VERSION}")
set_target_properties(stopped_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(windows_tests stopped_program)
