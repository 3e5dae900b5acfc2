#!/usr/bin/env bash
# The source of the commit checked out, as OUTDIR/zwrotnica-VERSION.tar.gz
# (VERSION: project(VERSION) of the commit's CMakeLists.txt); prints its path.
#
#   packaging/source-archive.sh OUTDIR
#
# `git archive` of HEAD: every file of the commit under zwrotnica-VERSION/,
# each with the commit's time, owner root (0/0) and mode 644 or 755, and the
# commit's id in the archive's header; packaging/source-date holds the
# commit's time (export-subst in .gitattributes) for a build without git.
# Nothing of the repository's or the user's git settings changes the bytes,
# and gzip -n keeps the archive's own name and time out of its header.
set -euo pipefail
[ $# = 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$(realpath "$1")
cd "$(dirname "$0")/.."
git rev-parse --verify -q HEAD >/dev/null ||
  { echo "source-archive: not a git checkout with a commit" >&2; exit 1; }
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p')
[ -n "$version" ] || { echo "source-archive: no VERSION in CMakeLists.txt" >&2; exit 1; }
archive=$out/zwrotnica-$version.tar.gz
git -c tar.umask=0022 -c core.autocrlf=false -c core.eol=lf \
  archive --format=tar --prefix="zwrotnica-$version/" HEAD | gzip -n -9 > "$archive.new"
mv -f "$archive.new" "$archive"
printf '%s\n' "$archive"
