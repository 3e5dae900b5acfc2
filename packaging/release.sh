#!/usr/bin/env bash
# Builds every release artifact this machine can build into one folder, with
# a SHA256SUMS file over them:
#
#   packaging/release.sh [OUTDIR]      (default: build-release/out)
#
# Each artifact is one line of the table below: the build folder (under
# build-release/), the toolchain file (of cmake/, or an absolute path; - for
# the native build), the command that makes the artifact in that folder once
# it is built, and the artifact's file name (a pattern). The version comes
# from project(VERSION) in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

artifacts='
# folder | toolchain                | command      | artifact
amd64    | -                        | cpack -G DEB | zwrotnica_*_amd64.deb
arm64    | aarch64-linux-gnu.cmake   | cpack -G DEB | zwrotnica_*_arm64.deb
armhf    | arm-linux-gnueabihf.cmake | cpack -G DEB | zwrotnica_*_armhf.deb
win64    | mingw-w64-x86_64.cmake    | cpack -G ZIP | zwrotnica-*-win64.zip
win32    | mingw-w64-i686.cmake      | cpack -G ZIP | zwrotnica-*-win32.zip
page     | emscripten.cmake          | cmake --build . --target page-archive | zwrotnica-page-*.zip
'

out=${1:-build-release/out}
jobs=${ZW_JOBS:-8}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/SHA256SUMS

made=()
while IFS='|' read -r folder toolchain command artifact; do
  folder=$(xargs <<<"$folder")
  toolchain=$(xargs <<<"$toolchain")
  command=$(xargs <<<"$command")
  artifact=$(xargs <<<"$artifact")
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
  cp "${files[0]}" "$out/"
  made+=("$(basename "${files[0]}")")
done <<<"$artifacts"

(cd "$out" && sha256sum "${made[@]}" > SHA256SUMS)
echo "== $out"
cat "$out/SHA256SUMS"
