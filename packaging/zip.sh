#!/usr/bin/env bash
# Writes a ZIP file that comes out the same bytes wherever, whenever, by
# whomever and under whatever umask, time zone or locale it is made:
#
#   packaging/zip.sh ZIP FOLDER      a ZIP of FOLDER, whose name is its top entry
#   packaging/zip.sh ZIP             ZIP (another tool's) written again so
#
# The members are in the byte order of their names, a folder before what it
# holds; each has the time SOURCE_DATE_EPOCH (or, if that is not set, the
# build's own, ZW_SOURCE_DATE_EPOCH, which one must be), mode 755 if
# it is a folder or its owner may run it and 644 otherwise, and no owner or
# other extra field. Info-ZIP's zip writes it; the same version of zip
# compresses the same bytes alike.
set -euo pipefail
[ $# = 1 ] || [ $# = 2 ] || { echo "usage: $0 ZIP [FOLDER]" >&2; exit 2; }
epoch=${SOURCE_DATE_EPOCH:-${ZW_SOURCE_DATE_EPOCH:-}}
[[ $epoch =~ ^[0-9]+$ ]] || { echo "zip.sh: SOURCE_DATE_EPOCH is not a time: '$epoch'" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip.sh: no zip (Debian: apt-get install zip)" >&2; exit 1; }
zip_file=$(realpath -m "$1")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if [ $# = 2 ]; then
  cp -R "$2" "$stage/$(basename "$(realpath "$2")")"
else
  (cd "$stage" && cmake -E tar xf "$zip_file")
fi
find "$stage" -mindepth 1 -type d -exec chmod 755 {} +
find "$stage" -mindepth 1 -type f -perm -u=x -exec chmod 755 {} +
find "$stage" -mindepth 1 -type f ! -perm -u=x -exec chmod 644 {} +
find "$stage" -mindepth 1 -exec touch -h -d "@$epoch" {} +
rm -f "$zip_file.new"
# zip writes a member's time as the local time of the zone it runs in.
(cd "$stage" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort |
  TZ=UTC0 LC_ALL=C zip -X -q -9 "$zip_file.new" -@)
mv -f "$zip_file.new" "$zip_file"
