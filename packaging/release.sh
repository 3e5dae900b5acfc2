#!/usr/bin/env bash
# Builds every release artifact this machine can build into one folder, with
# a SHA256SUMS file over them:
#
#   packaging/release.sh [--final] [OUTDIR]    (default: build-release/out)
#
# --final makes the release itself: it refuses a NEWS whose first entry is not
# yet released (dated) or is not the project's version. Without it the
# artifacts are built and checked all the same, with NEWS beginning with the
# unreleased entry for the next version if it does.
#
# Each artifact is one line of the table below: the build folder (under
# build-release/), the toolchain file (of cmake/, or an absolute path; - for
# the native build), the command that makes the artifact in that folder once
# it is built, the artifact's file name (a pattern), and where it keeps its
# licences (deb: the Debian copyright file; zip: LICENSE.txt and
# THIRD-PARTY-NOTICES.txt beside zwrotnica.exe; page: LICENSE and the notices
# in the page's folder and in its ZIP, which also carries its README.txt).
# Each artifact is checked for the
# project's licence and for the notice of every part that the program's link
# map (zwrotnica.map) shows linked in; the page for the notices of the
# terminal (xterm.js), of the plots (uPlot) and of the Emscripten runtime. The
# version comes from project(VERSION) in CMakeLists.txt.
#
# The same commit builds the same bytes, wherever and whenever it is built
# (docs/DEVELOPMENT.md, "Checking a release"): every time stamp is
# SOURCE_DATE_EPOCH, by default the commit's time (in a tree unpacked from the
# source archive, the one recorded in packaging/source-date); each artifact
# is built in a new folder, with umask 022 (the modes of the .deb's own
# members are those of the files cpack writes). Beside the artifacts: the
# source archive zwrotnica-VERSION.tar.gz (packaging/source-archive.sh; not
# from a tree without git), and BUILDINFO.txt, the Debian packages of the
# tools and libraries that built each artifact, with their versions.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
git_tree=no
if git rev-parse --verify -q HEAD >/dev/null 2>&1 && [ -e .git ]; then
  git_tree=yes
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ "$git_tree" = yes ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(head -n 1 packaging/source-date)
  fi
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] ||
  { echo "release: no time for the time stamps: SOURCE_DATE_EPOCH='$SOURCE_DATE_EPOCH'" >&2; exit 1; }
export SOURCE_DATE_EPOCH
command -v zip >/dev/null || { echo "release: the ZIPs need zip (Debian: apt-get install zip)" >&2; exit 1; }

artifacts='
# folder | toolchain                | command      | artifact              | licences
amd64    | -                        | cpack -G DEB | zwrotnica_*_amd64.deb | deb
arm64    | aarch64-linux-gnu.cmake   | cpack -G DEB | zwrotnica_*_arm64.deb | deb
armhf    | arm-linux-gnueabihf.cmake | cpack -G DEB | zwrotnica_*_armhf.deb | deb
win64    | mingw-w64-x86_64.cmake    | cpack -G ZIP | zwrotnica-*-win64.zip | zip
win32    | mingw-w64-i686.cmake      | cpack -G ZIP | zwrotnica-*-win32.zip | zip
page     | emscripten.cmake          | cmake --build . --target page-archive | zwrotnica-page-*.zip | page
'

# The parts of the toolchain that the link map MAP shows in the program, one a
# line: each archive member and object file that went into the link names the
# part it comes from (shared libraries are not in the program; the project's
# own libraries are its licence's). A file of no known part is printed as
# "unknown FILE", which fails the check.
linked_parts() {
  awk '
    function part(path, member, base) {
      base = path
      sub(/.*\//, "", base)
      if (path ~ /(^|\/)(CMakeFiles|objects\.a|libzw_[a-z_]+\.a)/) return ""
      if (base ~ /^lib(stdc\+\+|supc\+\+)\.a$/) return "libstdc++"
      if (base ~ /^libgcc(_eh)?\.a$/ || base ~ /^crt(begin|end)[ST]?\.o$/) return "libgcc"
      if (base ~ /^([Sgr]?crt1|crti|crtn)\.o$/ || base == "libc_nonshared.a") return "glibc"
      if (path ~ /-w64-mingw32\/lib\//) {
        if (base ~ /^lib(win)?pthread\.a$/) return "winpthreads"
        # The number conversions of gdtoa, under a licence of their own.
        gdtoa = "dmisc|dtoa|g__fmt|g_[dfx]fmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|" \
          "smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp"
        if (base == "libmingwex.a" && member ~ ("-(" gdtoa ")\\.o$")) return "gdtoa"
        return "mingw-w64"
      }
      return "unknown " path
    }
    /^Archive member included/ { members = 1; next }
    /^(Discarded input sections|Memory Configuration|Allocating common symbols)/ { members = 0 }
    members && match($0, /^[^ ]+\.a\([^)]*\)/) {
      entry = substr($0, 1, RLENGTH - 1)
      member = entry
      sub(/^.*\(/, "", member)
      sub(/\(.*$/, "", entry)
      if ((p = part(entry, member)) != "") print p
      next
    }
    /^LOAD [^ ]+\.o$/ { if ((p = part($2, "")) != "") print p }
  ' "$1" | sort -u
}

# The words that a notice of PART must hold, one a line: the part's name and
# the licence it is under.
notice_words() {
  case $1 in
    libstdc++) printf '%s\n' 'libstdc++' 'GCC Runtime Library Exception' ;;
    libgcc) printf '%s\n' 'libgcc' 'GCC Runtime Library Exception' ;;
    glibc) printf '%s\n' 'GNU C Library' 'unlimited permission to link' ;;
    mingw-w64) printf '%s\n' 'MinGW-w64 runtime' 'Zope Public License' ;;
    gdtoa) printf '%s\n' 'gdtoa' 'Lucent Technologies' ;;
    winpthreads) printf '%s\n' 'winpthreads' 'Lockless Inc.' ;;
    xterm.js) printf '%s\n' 'xterm.js' ;;
    Emscripten) printf '%s\n' 'Emscripten' ;;
    uPlot) printf '%s\n' 'uPlot' 'Leon Sorokin' ;;
    *) echo "release: no notice known for $1" >&2; return 1 ;;
  esac
}

# ARTIFACT: NOTICES (a file) names each of PARTS... and its licence.
check_parts() {
  local artifact=$1 notices=$2 part word
  shift 2
  for part in "$@"; do
    case $part in unknown*)
      echo "release: $artifact links ${part#unknown }, whose licence is not known here" >&2
      return 1 ;;
    esac
    notice_words "$part" >/dev/null || return 1
    while read -r word; do
      if ! tr -d '\r' < "$notices" | tr -s ' \n' '  ' | grep -q -i -F -- "$word"; then
        echo "release: $artifact: ${notices##*/} lacks \"$word\" (for $part)" >&2
        return 1
      fi
    done < <(notice_words "$part")
  done
}

# The project's LICENSE, as DIR/FILE (default LICENSE) holds it (CR LF or not).
check_licence_file() {
  local file=${3:-LICENSE}
  if ! cmp -s <(tr -d '\r' < "$2/$file" 2>/dev/null) LICENSE; then
    echo "release: $1: no $file, or not the project's" >&2
    return 1
  fi
}

# Every licence of the artifact FILE, made in BUILD, kept as KIND says; prints
# what it found.
check_licences() {
  local file=$1 build=$2 kind=$3 name
  name=$(basename "$file")
  local dir
  dir=$(mktemp -d)
  local parts=()
  if [ "$kind" != page ]; then
    [ -f "$build/zwrotnica.map" ] || { echo "release: $name: no link map in $build" >&2; return 1; }
    mapfile -t parts < <(linked_parts "$build/zwrotnica.map")
  fi
  case $kind in
    deb)
      dpkg-deb -x "$file" "$dir"
      local copyright=$dir/usr/share/doc/zwrotnica/copyright line
      [ -f "$copyright" ] || { echo "release: $name: no copyright file" >&2; return 1; }
      # The project's licence: its copyright holder and every line of its terms.
      grep -q -x -F "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)" "$copyright" ||
        { echo "release: $name: the copyright file lacks the project's copyright" >&2; return 1; }
      while IFS= read -r line; do
        [ -z "$line" ] || grep -q -x -F " $line" "$copyright" ||
          { echo "release: $name: the copyright file lacks \"$line\"" >&2; return 1; }
      done < <(sed -n '/^Permission is hereby granted/,$p' LICENSE)
      check_parts "$name" "$copyright" "${parts[@]}" || return 1
      ;;
    zip)
      (cd "$dir" && cmake -E tar xf "$file")
      local top=("$dir"/*/)
      check_licence_file "$name" "${top[0]}" LICENSE.txt || return 1
      [ -f "${top[0]}/THIRD-PARTY-NOTICES.txt" ] ||
        { echo "release: $name: no THIRD-PARTY-NOTICES.txt" >&2; return 1; }
      check_parts "$name" "${top[0]}/THIRD-PARTY-NOTICES.txt" "${parts[@]}" || return 1
      ;;
    page)
      # The page's folder as built, and as its ZIP holds it.
      (cd "$dir" && cmake -E tar xf "$file")
      local folder
      for folder in "$build/page" "$(dirname "$(find "$dir" -name index.html | head -n 1)")"; do
        [ -f "$folder/index.html" ] || { echo "release: $name: no page's folder" >&2; return 1; }
        check_licence_file "$name (${folder#"$dir"/})" "$folder" || return 1
        [ -f "$folder/THIRD-PARTY-NOTICES.txt" ] ||
          { echo "release: $name (${folder#"$dir"/}): no THIRD-PARTY-NOTICES.txt" >&2; return 1; }
        check_parts "$name (${folder#"$dir"/})" "$folder/THIRD-PARTY-NOTICES.txt" \
          xterm.js Emscripten uPlot || return 1
      done
      # Its README: how to serve it, and that offline use needs HTTPS.
      grep -q 'python3 serve.py' "$folder/README.txt" 2>/dev/null &&
        grep -q 'need HTTPS' "$folder/README.txt" ||
        { echo "release: $name: no README.txt saying how to serve the page" >&2; return 1; }
      parts=(xterm.js Emscripten uPlot)
      ;;
  esac
  rm -rf "$dir"
  echo "licences of $name: the project's, ${parts[*]}"
}

# The Debian package and version of each FILE... (a program or a library),
# one "PACKAGE VERSION" a line, or "FILE: no Debian package".
debian_packages() {
  local file path package
  for file in "$@"; do
    path=$(realpath -e "$file" 2>/dev/null) || path=$file
    # Debian's merged /usr: a file of /usr/lib may be known as /lib's.
    if package=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "${path#/usr}" 2>/dev/null); then
      package=${package%%: *}
      package=${package%%, *}
      printf '%s %s\n' "$package" "$(dpkg-query -W -f '${Version}' "$package")"
    else
      printf '%s: no Debian package\n' "$file"
    fi
  done | LC_ALL=C sort -u
}

# Where the program PROGRAM (a name or a path) is, or the name if nowhere.
program_path() {
  case $1 in
    */*) printf '%s\n' "$1" ;;
    *) command -v "$1" || printf '%s\n' "$1" ;;
  esac
}

# What built the artifact NAME in BUILD, of KIND (as in the table), one line
# a part: the Debian packages of the compiler and its assembler and linker,
# of every library and object file the link map shows (a static library's
# code is in the program), and of the tools that made the package; for the
# page, emscripten's compilers and node, and every package of the npm
# lockfile with its version and checksum.
record_tools() {
  local name=$1 build=$2 kind=$3 cxx files=() prog
  cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  files+=("$(program_path "$cxx")" "$(program_path cmake)")
  if [ "$kind" = page ]; then
    local root
    files+=("$(program_path emcc)" "$(program_path node)" "$(program_path bash)")
    for prog in clang wasm-ld; do
      root=$(em-config LLVM_ROOT 2>/dev/null) && files+=("$root/$prog")
    done
    root=$(em-config BINARYEN_ROOT 2>/dev/null) && files+=("$root/bin/wasm-opt")
    files+=("$(program_path zip)")
  else
    for prog in cc1plus as ld; do
      files+=("$(program_path "$("$cxx" -print-prog-name="$prog")")")
    done
    files+=("$(program_path "$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$build/CMakeCache.txt")")")
    mapfile -t -O "${#files[@]}" files < <(grep -oE '^(LOAD )?/[^ ()]+' "$build/zwrotnica.map" |
      sed 's/^LOAD //' | grep -v '^/DISCARD/$' | LC_ALL=C sort -u)
    case $kind in
      # cpack writes and compresses the package's archives with the
      # libraries cmake is linked with.
      deb)
        files+=("$(program_path gzip)" "$(program_path dpkg-shlibdeps)")
        mapfile -t -O "${#files[@]}" files < <(ldd "$(program_path cmake)" |
          awk '$3 ~ /\/lib(archive|z|lzma|zstd|bz2)\.so/ { print $3 }')
        ;;
      zip) files+=("$(program_path zip)" "$(program_path bash)") ;;
    esac
  fi
  debian_packages "${files[@]}" | sed "s|^|$name: |"
  if [ "$kind" = page ]; then
    echo "$name: node $(node --version)"
    # shellcheck disable=SC2016 # JavaScript, not the shell's
    node -e '
      const lock = require(process.argv[1]);
      for (const [path, p] of Object.entries(lock.packages || {}))
        if (path) console.log(`npm ${path.replace(/^.*node_modules\//, "")} ${p.version} ${p.integrity || ""}`);
    ' "$PWD/package-lock.json" | sed "s|^|$name: |"
  fi
}

if [ "${1:-}" = --final ]; then
  shift
  # Before anything is built: NEWS as configure reads it, for a release.
  version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' CMakeLists.txt)
  [ -n "$version" ] || { echo "release: no VERSION in CMakeLists.txt" >&2; exit 1; }
  if ! news=$(cmake -DNEWS=NEWS -DVERSION="$version" -DFINAL=ON -P packaging/news.cmake 2>&1); then
    printf 'release: not a release of %s:\n%s\n' "$version" "$news" >&2
    exit 1
  fi
  # What is released is a commit, as its source archive holds it.
  [ "$git_tree" = yes ] || { echo "release: a release is made from a git checkout" >&2; exit 1; }
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the tree has changes that are not committed" >&2
    exit 1
  fi
fi
out=${1:-build-release/out}
jobs=${ZW_JOBS:-8}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/SHA256SUMS
echo "# What built each artifact: the Debian packages of its compilers, libraries and tools" \
  > "$out/BUILDINFO.txt"
echo "== time stamps: $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC') (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"

made=()
while IFS='|' read -r folder toolchain command artifact licences; do
  folder=$(xargs <<<"$folder")
  toolchain=$(xargs <<<"$toolchain")
  command=$(xargs <<<"$command")
  artifact=$(xargs <<<"$artifact")
  licences=$(xargs <<<"$licences")
  if [ -z "$folder" ] || [ "${folder:0:1}" = "#" ]; then
    continue
  fi
  build=build-release/$folder
  echo "== $folder: $artifact"
  configure=(-S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZW_BUILD_TESTS=OFF)
  case $toolchain in
    -) ;;
    /*) configure+=(--toolchain "$toolchain") ;;
    *) configure+=(--toolchain "cmake/$toolchain") ;;
  esac
  rm -rf "$build"
  cmake "${configure[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  # shellcheck disable=SC2086 # the command is words
  (cd "$build" && rm -f $artifact && $command >/dev/null)
  # shellcheck disable=SC2206 # the pattern names one file
  files=("$build"/$artifact)
  if [ "${#files[@]}" != 1 ] || [ ! -f "${files[0]}" ]; then
    echo "release: $folder made no single $artifact" >&2
    exit 1
  fi
  check_licences "$PWD/${files[0]}" "$build" "$licences"
  cp "${files[0]}" "$out/"
  made+=("$(basename "${files[0]}")")
  record_tools "$(basename "${files[0]}")" "$build" "$licences" >> "$out/BUILDINFO.txt"
done <<<"$artifacts"

if [ "$git_tree" = yes ]; then
  echo "== source"
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "release: warning: the tree has changes that are not committed, which the source archive lacks" >&2
  made+=("$(basename "$(packaging/source-archive.sh "$out")")")
else
  echo "== no source archive: this tree is not a git checkout"
fi
made+=(BUILDINFO.txt)
(cd "$out" && sha256sum "${made[@]}" > SHA256SUMS)
echo "== $out"
cat "$out/SHA256SUMS"
