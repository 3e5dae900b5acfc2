# The page: the WebAssembly build with Debian's emscripten (warnings as
# errors), the browser test in headless chromium against the native program
# (CTest label browser), the close band-pass screens of the same module run
# under node through pipes, and the page's figures: its size and the time to
# its menu, also over a slow mobile network. Needs the Debian packages
# emscripten and chromium, and `npm ci`. Built with Ninja.
source .ci/lib.sh
native_build
ninja_configure browser build-browser -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-browser -j "$ZW_JOBS"
# The WebAssembly platform file against emscripten's headers, which the
# native compile commands of the format step cannot give it.
sysroot=/usr/share/emscripten/cache/sysroot
mapfile -t wasm_sources < <(git ls-files '*_wasm.cpp')
if ! tidy=$(clang-tidy --quiet "${wasm_sources[@]}" -- --target=wasm32-unknown-emscripten \
    --sysroot="$sysroot" -nostdinc++ -isystem "$sysroot/include/c++/v1" \
    -isystem "$sysroot/include" -D__EMSCRIPTEN__ -DEMSCRIPTEN -I. -std=c++20 2>&1); then
  printf '%s\n' "$tidy"
  exit 1
fi
echo "clang-tidy: clean over ${wasm_sources[*]}"
ctest --test-dir build-browser -L browser --output-on-failure --no-tests=error
close_bandpass_same node tests/browser/pipe.mjs build-browser/page
node bench/page.mjs --page build-browser/page
# A release artifact: the page's folder as one archive.
cmake --build build-browser --target page-archive
