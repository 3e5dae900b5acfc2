# The manual page, as configured with this version: mandoc's lint, and as man
# shows it: no groff warning, and no "BSD" in the header or footer.
cmake -S . -B build-manual -DZW_BUILD_TESTS=OFF >/dev/null
page_file=build-manual/zwrotnica.1
mandoc -T lint -W warning "$page_file"
man_err=$(MANWIDTH=80 man --warnings -l "$page_file" 2>&1 >/dev/null)
[ -z "$man_err" ] || { printf '%s\n' "$man_err"; exit 1; }
page=$(MANWIDTH=80 man -l "$page_file")
head -n 1 <<<"$page"
tail -n 1 <<<"$page"
if head -n 1 <<<"$page" | grep -q BSD || tail -n 1 <<<"$page" | grep -q BSD; then
  echo "the page's header or footer names BSD"; exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-manual/CMakeCache.txt)
tail -n 1 <<<"$page" | grep -q "zwrotnica $version" ||
  { echo "the page's footer does not name version $version"; exit 1; }
