# clang-format over every C++ file; clang-tidy over every one but the fuzz
# targets and the Windows and WebAssembly platform files (the windows and
# browser steps check those against their own headers), with the compile
# commands of a clang configuration.
source .ci/lib.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: clean"

CXX=clang++ cmake -S . -B build-format -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
mapfile -t checked < <(git ls-files '*.cpp' | grep -v -e '^tests/fuzz/' -e '_windows\.cpp$' -e '_wasm\.cpp$')
if ! tidy=$(printf '%s\n' "${checked[@]}" |
    xargs -P "$ZW_JOBS" -n 4 clang-tidy -p build-format --quiet 2>&1); then
  printf '%s\n' "$tidy"
  exit 1
fi
echo "clang-tidy: clean over ${#checked[@]} files"
