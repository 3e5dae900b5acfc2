# The source archive of the commit, unpacked into an empty folder, without
# git: the two commands of its README, as written there, build and run the
# program and run the tests.
source .ci/lib.sh
tmp=$(ci_tmpdir source-archive)
archive=$(packaging/source-archive.sh "$tmp")
mkdir "$tmp/empty"
tar -xzf "$archive" -C "$tmp/empty"
src=("$tmp"/empty/*)
if [ "${#src[@]}" != 1 ] || [ ! -d "${src[0]}" ]; then
  echo "the archive holds more than one folder"; exit 1
fi
[ ! -e "${src[0]}/.git" ] || { echo "the archive holds .git"; exit 1; }
cd "${src[0]}"
run=$(grep -m 1 -x 'cmake -S \. -B build && cmake --build build -j && \./build/zwrotnica' README.md) ||
  { echo "README.md: no build-and-run command"; exit 1; }
test=$(grep -m 1 '^cmake -S \. -B build && cmake --build build -j && ctest ' README.md) ||
  { echo "README.md: no test command"; exit 1; }
version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt)
echo "== $run"
printf 'k' | bash -euo pipefail -c "$run" > "$tmp/screen.txt"
grep -q "^zwrotnica $version - obliczanie zwrotnic" "$tmp/screen.txt" ||
  { cat "$tmp/screen.txt"; echo "the program from the archive does not show version $version"; exit 1; }
echo "== $test"
bash -euo pipefail -c "$test"
echo "from $(basename "$archive") alone: the program runs and the tests pass"
