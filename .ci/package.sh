# The install, the Debian package with lintian, and the documented examples
# run as written, with the native build.
source .ci/lib.sh
native_build
stage=$(ci_tmpdir package)
# The README's install command: an optimised program without debugging
# information or compiler notes, the compressed page and the licence.
cmake --install build --prefix "$stage/prefix" --strip
for f in bin/zwrotnica share/man/man1/zwrotnica.1.gz share/doc/zwrotnica/LICENSE; do
  test -f "$stage/prefix/$f" || { echo "not installed: $f"; exit 1; }
done
if readelf -S "$stage/prefix/bin/zwrotnica" | grep -E '\.(debug|comment)'; then
  echo "the installed program is not stripped"; exit 1
fi
readelf --debug-dump=info build/zwrotnica > "$stage/debug-info.txt"
grep -m 1 'DW_AT_producer' "$stage/debug-info.txt"
grep -m 1 -q 'DW_AT_producer.* -O2' "$stage/debug-info.txt" ||
  { echo "the build tree's program is not optimised"; exit 1; }
ls -l build/zwrotnica "$stage/prefix/bin/zwrotnica"
# The README's uninstall takes back what the install put in and nothing else:
# from the new prefix every file and folder; from a prefix whose folders were
# partly there, one holding another program's file, the tree as it was.
cmake --build build --target uninstall > "$stage/uninstall.txt"
if [ -e "$stage/prefix" ]; then
  echo "left after the uninstall:"; find "$stage/prefix"; exit 1
fi
mkdir -p "$stage/usr/bin" "$stage/usr/share/doc"
touch "$stage/usr/bin/other"
(cd "$stage/usr" && find . | sort) > "$stage/before.txt"
cmake --install build --prefix "$stage/usr" > /dev/null
test -f "$stage/usr/share/man/man1/zwrotnica.1.gz"
cmake --build build --target uninstall > "$stage/uninstall.txt"
(cd "$stage/usr" && find . | sort) > "$stage/after.txt"
diff "$stage/before.txt" "$stage/after.txt" || { echo "the uninstall changed the tree"; exit 1; }
echo "install and uninstall: ok"
(cd build && cpack -G DEB)
dpkg-deb -I build/zwrotnica_*.deb | grep -E '^ (Package|Version|Depends):'
dpkg-deb -c build/zwrotnica_*.deb | awk '{ print $3, $6 }'
lintian_clean build/zwrotnica_*.deb
dpkg-deb -x build/zwrotnica_*.deb "$stage/deb"
MANWIDTH=80 man -l "$stage/deb/usr/share/man/man1/zwrotnica.1.gz" > "$stage/page.txt"
grep -q '^SEE ALSO' "$stage/page.txt"
# The README's scripting example, run as written, prints what the README shows.
example=$(awk '/^\$ printf .d1000 8 0/ { on = 1 } on && /^```/ { exit } on' README.md)
[ -n "$example" ] || { echo "README.md: no scripting example starting with \$ printf 'd1000 8 0"; exit 1; }
want=$(grep -v '^\$ ' <<<"$example")
got=$(sed -n 's/^\$ //p' <<<"$example" | (cd "$stage" && ln -s "$OLDPWD/build" build && bash -e))
[ "$got" = "$want" ] || { printf 'README example gives:\n%s\n' "$got"; exit 1; }
# The manual page's example, with the packaged program.
PATH="$stage/deb/usr/bin:$PATH" bash -c "printf 'd1000 8 0\\n' | zwrotnica | sed -n '/Wynik/,/L2/p'" \
  > "$stage/man-example.txt"
grep -qx '          L2 = 0.63662 mH' "$stage/man-example.txt"
echo "packaged program and examples: ok"

# The package's version and changelog come from the project's version and NEWS.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
[ "$(dpkg-deb -f build/zwrotnica_*.deb Version)" = "$version" ]
# Its first entry is the project's version, or the unreleased head of NEWS for
# the next one over it, as Debian marks one.
zcat "$stage/deb/usr/share/doc/zwrotnica/changelog.gz" > "$stage/changelog"
head=$(sed -n 's/^zwrotnica \([0-9.]*\) (unreleased)$/\1/p' NEWS | head -n 1)
if [ -n "$head" ]; then
  head -n 1 "$stage/changelog" | grep -qx "zwrotnica ($head) UNRELEASED; urgency=medium"
fi
grep -m 1 ' unstable; ' "$stage/changelog" | grep -qx "zwrotnica ($version) unstable; urgency=medium"
echo "package version $version, changelog from NEWS${head:+ (head $head, unreleased)}: ok"
