# The font and data generators of a cross build (the web page, Windows),
# compiled for the build machine with its own compiler and run there; they
# write the generated sources the program is compiled with.
find_program(HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(TARNOLIS_FONT "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH "8x16 PSF console font")
set(HOST_DIR ${CMAKE_BINARY_DIR}/host)
add_custom_command(
  OUTPUT ${HOST_DIR}/make_font
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HOST_DIR}
  COMMAND ${HOST_CXX} -std=c++20 -O2 ${CMAKE_SOURCE_DIR}/tools/make_font.cpp -o ${HOST_DIR}/make_font -lz
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_font.cpp
  VERBATIM)
add_custom_command(
  OUTPUT ${HOST_DIR}/make_data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HOST_DIR}
  COMMAND ${HOST_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/make_data.cpp
          -o ${HOST_DIR}/make_data
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_data.cpp ${CMAKE_SOURCE_DIR}/src/files/data_formats.h
          ${CMAKE_SOURCE_DIR}/src/platform/code_page.h
  VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/font_data.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${HOST_DIR}/make_font ${TARNOLIS_FONT} ${CMAKE_BINARY_DIR}/generated/font_data.cpp
  DEPENDS ${HOST_DIR}/make_font ${TARNOLIS_FONT}
  VERBATIM)
file(GLOB DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/default_files.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${HOST_DIR}/make_data ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/generated/default_files.cpp
  DEPENDS ${HOST_DIR}/make_data ${DATA_SOURCES}
  VERBATIM)
