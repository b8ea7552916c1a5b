# The program as a web page, built with emscripten (emcmake cmake). The
# font and data generators are compiled for the build machine with its own
# compiler and run there; the program is compiled to WebAssembly with
# Asyncify, so that its waits give the browser its turns, and IDBFS, where
# its files are kept. site/ gets the page, its script and the module.

# ---- the generators, for the build machine ----
include(cmake/host_generators.cmake)

# ---- the program: the same core (without libpng, so it writes no PNG
# files) and the page's presenter with its key table ----
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/engine/*.cpp src/files/*.cpp src/control/*.cpp src/cli/*.cpp src/screen/*.cpp src/platform/*.cpp
  src/uci/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "_win32\\.cpp$")
set(WEB_PRESENTER_SOURCES src/platform/presenters/web_presenter.cpp src/platform/presenters/web_keys.cpp)
add_executable(tarnolis ${WEB_SOURCES} ${WEB_PRESENTER_SOURCES} src/web_main.cpp
  ${CMAKE_BINARY_DIR}/generated/font_data.cpp
  ${CMAKE_BINARY_DIR}/generated/default_files.cpp)
target_include_directories(tarnolis PRIVATE src)
# -O3 with link-time optimisation: the search runs some 4 % faster in the
# page than at -O2 alone.
target_compile_options(tarnolis PRIVATE -O3 -flto)
target_compile_definitions(tarnolis PRIVATE TARNOLIS_WEB=1)
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(tarnolis PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR} SUFFIX ".js")
# One module serves the game and the one-off commands (the PGN of the
# stored game, the benchmark): the page makes an instance for each.
target_link_options(tarnolis PRIVATE
  -O3
  -flto
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=131072
  -sMODULARIZE=1
  -sEXPORT_NAME=createTarnolis
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sASYNCIFY_IMPORTS=web_sleep
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -lidbfs.js)

# ---- the page's own files next to the module ----
set(PAGE_FILES index.html page.js page.css favicon.svg manifest.webmanifest)
foreach(page_file ${PAGE_FILES})
  add_custom_command(
    OUTPUT ${SITE_DIR}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page_file} ${SITE_DIR}/${page_file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${page_file}
    VERBATIM)
  list(APPEND SITE_OUTPUTS ${SITE_DIR}/${page_file})
endforeach()

# The web app's icons: the program's knight, drawn by the icon tool of the
# package's icons, built for the build machine from the program's own
# drawing (the core's folders that the board drawing uses) with zlib.
file(GLOB ICON_TOOL_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/files/*.cpp src/screen/*.cpp src/platform/*.cpp)
list(FILTER ICON_TOOL_SOURCES EXCLUDE REGEX "_win32\\.cpp$")
add_custom_command(
  OUTPUT ${HOST_DIR}/make_icon
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HOST_DIR}
  COMMAND ${HOST_CXX} -std=c++20 -O1 -DTARNOLIS_HAVE_ZLIB=1 -I${CMAKE_SOURCE_DIR}/src
          ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp
          ${ICON_TOOL_SOURCES} ${CMAKE_BINARY_DIR}/generated/font_data.cpp
          ${CMAKE_BINARY_DIR}/generated/default_files.cpp -o ${HOST_DIR}/make_icon -lz
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp ${ICON_TOOL_SOURCES}
          ${CMAKE_BINARY_DIR}/generated/font_data.cpp ${CMAKE_BINARY_DIR}/generated/default_files.cpp
  VERBATIM)
set(WEB_ICON_SIZES 192 512)
foreach(size ${WEB_ICON_SIZES})
  list(APPEND WEB_ICONS ${SITE_DIR}/icon-${size}.png)
  list(APPEND WEB_ICON_COPIES
    COMMAND ${CMAKE_COMMAND} -E copy ${HOST_DIR}/icons/${size}x${size}/tarnolis.png ${SITE_DIR}/icon-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${WEB_ICONS}
  COMMAND ${HOST_DIR}/make_icon ${HOST_DIR}/icons ${WEB_ICON_SIZES}
  ${WEB_ICON_COPIES}
  DEPENDS ${HOST_DIR}/make_icon
  VERBATIM)

# The service worker that keeps the site for use offline, named by a hash
# of every other file of the site.
set(SITE_FILES ${PAGE_FILES} icon-192.png icon-512.png tarnolis.js tarnolis.wasm)
add_custom_command(
  OUTPUT ${SITE_DIR}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js
          "-DFILES=${SITE_FILES}" -P ${CMAKE_SOURCE_DIR}/web/site_version.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_SOURCE_DIR}/web/site_version.cmake
          ${SITE_OUTPUTS} ${WEB_ICONS} tarnolis $<TARGET_FILE:tarnolis>
  VERBATIM)
add_custom_target(site ALL DEPENDS ${SITE_OUTPUTS} ${WEB_ICONS} ${SITE_DIR}/service-worker.js)
