# Every release artifact into one folder: the documented release command,
# then its SHA256SUMS checked, each package's version the project's, and
# lintian over each Debian package. With an unreleased head in NEWS the same
# command builds and checks everything, and the release itself (--final) is
# refused.
source .ci/lib.sh
out=$(ci_tmpdir release)
packaging/release.sh "$out"
(cd "$out" && sha256sum -c SHA256SUMS)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/amd64/CMakeCache.txt)
listed=$(awk '{ print $2 }' "$out/SHA256SUMS" | sort)
present=$(find "$out" -mindepth 1 -maxdepth 1 ! -name SHA256SUMS -printf '%f\n' | sort)
[ "$listed" = "$present" ] || { echo "the folder holds files SHA256SUMS does not list"; exit 1; }
for deb in "$out"/*.deb; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "$deb: not version $version"; exit 1; }
  lintian_clean "$deb"
done
for zip in "$out"/*.zip; do
  case $(basename "$zip") in *-"$version"-* | *-"$version".zip) ;; *) echo "$zip: not version $version"; exit 1 ;; esac
done
head=$(sed -n 's/^zwrotnica \([0-9.]*\) (unreleased)$/\1/p' NEWS | head -n 1)
if [ -n "$head" ]; then
  if refusal=$(packaging/release.sh --final "$(ci_tmpdir release-final)" 2>&1); then
    echo "packaging/release.sh --final made a release with NEWS's head $head unreleased"; exit 1
  fi
  grep -q "the first entry, $head, is not released yet" <<<"$refusal" ||
    { printf '%s\n' "$refusal"; exit 1; }
  echo "NEWS's head $head: built and checked, refused for a release"
fi
echo "release artifacts of $version: $(wc -l < "$out/SHA256SUMS"), lintian: no tag"
