# The release of the commit built three times: in two clones in two folders,
# one after the other, with another umask, time zone, locale and number of
# build jobs, and from its source archive alone, unpacked into an empty
# folder without git. The SHA256SUMS must agree, and on a difference
# packaging/compare-release.sh names the artifact and its first member that
# differs. Also the default build's program (`cmake -S . -B build`, as the
# README builds it) from two folders.
source .ci/lib.sh
tmp=$(ci_tmpdir reproducible)
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "note: this builds the commit $commit, without the changes of the tree"

one=$tmp/one/zwrotnica
two=$tmp/two/a/longer/path/zw
three=$tmp/three/from-archive
for dir in "$one" "$two"; do
  git clone -q "$PWD" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
done

# DIR UMASK TZ LOCALE JOBS: the release of the tree DIR into DIR/out, and the
# default build's program.
release() {
  local dir=$1
  echo "== release in $dir: umask $2, TZ=$3, LC_ALL=$4, $5 jobs, at $(date -u '+%H:%M:%S')"
  (
    cd "$dir"
    umask "$2"
    export TZ=$3 LC_ALL=$4 ZW_JOBS=$5
    unset SOURCE_DATE_EPOCH
    npm ci --no-audit --no-fund --prefer-offline > npm.log 2>&1 || { cat npm.log; exit 1; }
    packaging/release.sh out > release.log 2>&1 || { cat release.log; exit 1; }
    tail -n 1 release.log
    cmake -S . -B build > /dev/null
    cmake --build build -j "$5" --target zwrotnica > /dev/null
  )
}
release "$one" 022 UTC0 C 2
release "$two" 077 Pacific/Kiritimati pl_PL.UTF-8 5
archive=$(ls "$one"/out/zwrotnica-*.tar.gz)
mkdir -p "$three"
tar -xzf "$archive" -C "$three" --strip-components=1
[ ! -e "$three/.git" ] || { echo "the source archive holds .git"; exit 1; }
release "$three" 027 America/St_Johns C.UTF-8 3

status=0
packaging/compare-release.sh "$one/out" "$two/out" || status=1
packaging/compare-release.sh "$one/out" "$three/out" || status=1
for dir in "$two" "$three"; do
  if ! cmp "$one/build/zwrotnica" "$dir/build/zwrotnica"; then
    echo "the default build's program differs between $one and $dir"
    status=1
  fi
  if grep -q -a -F "$dir" "$dir/build/zwrotnica"; then
    echo "the default build's program in $dir holds its folder's path"
    status=1
  fi
done
# Nor does a path of the build reach an artifact: every file of each, unpacked,
# is searched for the folder of the builds.
unpacked=$tmp/unpacked
for artifact in "$two"/out/*; do
  dir=$unpacked/$(basename "$artifact")
  mkdir -p "$dir"
  case $artifact in
    *.deb) dpkg-deb -x "$artifact" "$dir/data" && dpkg-deb -e "$artifact" "$dir/control" ;;
    *.zip) unzip -q "$artifact" -d "$dir" ;;
    *.tar.gz) tar -xzf "$artifact" -C "$dir" ;;
    *) cp "$artifact" "$dir/" ;;
  esac
done
if grep -r -a -l -F "$tmp" "$unpacked"; then
  echo "the files above hold the build's folder, $tmp"
  status=1
fi
((status == 0)) || exit 1
echo "the same bytes from the commit in two folders and from its source archive:"
cat "$one/out/SHA256SUMS"
echo "and the default build's program: $(sha256sum < "$one/build/zwrotnica" | cut -c 1-16)..."
