# The WebAssembly build of the page with Debian's emscripten
# (apt-get install emscripten):
#
#   cmake -S . -B build-browser --toolchain cmake/emscripten.cmake
#
# the same as `emcmake cmake -S . -B build-browser`.
set(ZW_EMSCRIPTEN_CMAKE /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  CACHE FILEPATH "emscripten's own toolchain file")
if(NOT EXISTS ${ZW_EMSCRIPTEN_CMAKE})
  message(FATAL_ERROR "No emscripten at ${ZW_EMSCRIPTEN_CMAKE}: install it "
    "(Debian: sudo apt-get install emscripten), or name its toolchain file "
    "with -DZW_EMSCRIPTEN_CMAKE=FILE.")
endif()
include(${ZW_EMSCRIPTEN_CMAKE})
