# The program for Windows, cross-built on Debian by MinGW-w64 (make windows,
# with windows/mingw64.cmake as the toolchain): tarnolis.exe linked
# statically (no DLL beside it), with its icon and version resource, the
# zip and the installer; with TARNOLIS_TESTS the unit tests too, built
# against GoogleTest's sources, to be run under Wine.
enable_language(RC)
# GCC 12's string inlining gives false -Wrestrict warnings for
# "text" + std::string (its bug 105651); the native build has no such
# warning to hide.
add_compile_options(-Wno-restrict)

# ---- the generators, for the build machine ----
include(cmake/host_generators.cmake)

# ---- the program's core: the same sources as on Linux, where each
# platform file NAME_win32.cpp stands in for NAME.cpp ----
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/engine/*.cpp src/files/*.cpp src/control/*.cpp src/cli/*.cpp src/screen/*.cpp src/platform/*.cpp
  src/uci/*.cpp)
foreach(source ${CORE_SOURCES})
  if(source MATCHES "_win32\\.cpp$")
    string(REGEX REPLACE "_win32\\.cpp$" ".cpp" posix_source ${source})
    list(REMOVE_ITEM CORE_SOURCES ${posix_source})
  endif()
endforeach()
add_library(tarnolis_core STATIC ${CORE_SOURCES}
  ${CMAKE_BINARY_DIR}/generated/font_data.cpp
  ${CMAKE_BINARY_DIR}/generated/default_files.cpp)
target_include_directories(tarnolis_core PUBLIC src)
# zlib's static library (Debian's libz-mingw-w64-dev), not its DLL.
find_path(ZLIB_INCLUDE zlib.h REQUIRED)
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
target_include_directories(tarnolis_core PUBLIC ${ZLIB_INCLUDE})
target_link_libraries(tarnolis_core PUBLIC ${ZLIB_STATIC})
target_compile_definitions(tarnolis_core PRIVATE TARNOLIS_HAVE_ZLIB=1)
# Windows 7 and later; UTF-16 names throughout.
target_compile_definitions(tarnolis_core PUBLIC _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX)
target_link_options(tarnolis_core PUBLIC -static -static-libgcc -static-libstdc++)

# ---- the program ----
set(TARNOLIS_ICON "" CACHE FILEPATH "the program's icon (tarnolis.ico, drawn by the native build's make_icon)")
if(NOT EXISTS "${TARNOLIS_ICON}")
  message(FATAL_ERROR "TARNOLIS_ICON must name tarnolis.ico (make windows draws it with the native build)")
endif()
configure_file(windows/tarnolis.rc.in ${CMAKE_BINARY_DIR}/tarnolis.rc @ONLY)
# The presenters: the headless runner and the Windows window.
add_library(tarnolis_headless STATIC src/platform/presenters/headless_runner.cpp)
target_link_libraries(tarnolis_headless PUBLIC tarnolis_core)
add_executable(tarnolis src/main.cpp src/platform/presenters/window_win32.cpp ${CMAKE_BINARY_DIR}/tarnolis.rc)
target_link_libraries(tarnolis PRIVATE tarnolis_headless winmm)
target_compile_definitions(tarnolis PRIVATE TARNOLIS_VERSION="${PROJECT_VERSION}")
set_source_files_properties(${CMAKE_BINARY_DIR}/tarnolis.rc PROPERTIES OBJECT_DEPENDS ${TARNOLIS_ICON})

# ---- the zip and the installer ----
set(TARNOLIS_PACKAGE tarnolis-${PROJECT_VERSION}-win64)
set(ZIP_DIR ${CMAKE_BINARY_DIR}/zip/tarnolis)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZIP_DIR}
  COMMAND ${CMAKE_STRIP} -o ${ZIP_DIR}/tarnolis.exe $<TARGET_FILE:tarnolis>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}.zip --format=zip tarnolis
  DEPENDS tarnolis ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  VERBATIM)
find_program(MAKENSIS makensis REQUIRED)
configure_file(windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}-setup.exe
  COMMAND ${MAKENSIS} -V2 ${CMAKE_BINARY_DIR}/installer.nsi
  DEPENDS ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}.zip ${CMAKE_BINARY_DIR}/installer.nsi
  VERBATIM)
add_custom_target(packages ALL DEPENDS ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}.zip
  ${CMAKE_BINARY_DIR}/${TARNOLIS_PACKAGE}-setup.exe)

if(TARNOLIS_TESTS)
  include(windows/windows_tests.cmake)
endif()
