#!/usr/bin/env bash
# Compares two release folders, as packaging/release.sh writes them: the
# published one and a rebuild, say.
#
#   packaging/compare-release.sh DIR1 DIR2
#
# Every artifact that SHA256SUMS lists in either folder must be in both, with
# the same SHA-256 sum. For each one that differs it names the first member
# that differs (in a .deb, through its control and data archives; in a ZIP or
# a tar archive, the first member whose name, place, metadata or content is
# not the same) and what of it differs; of a text file, its first lines that
# differ. The source archive is the one artifact that a rebuild may lack: a
# build from the archive makes none. Exits 1 on any other difference.
set -euo pipefail

[ $# = 2 ] || { echo "usage: $0 DIR1 DIR2" >&2; exit 2; }
one=$(cd "$1" && pwd)
two=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C TZ=UTC0

# A listing of the tar archive FILE: one line a member, its name, type, mode,
# owner, size and time.
tar_listing() {
  tar --list --verbose --numeric-owner --full-time --file "$1" |
    awk '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print name " | " $1, $2, $3, $4, $5 }'
}

# A listing of the ZIP FILE: one line a member, its name and what zipinfo
# shows of it but its place in the file.
zip_listing() {
  zipinfo -v "$1" | awk '
    /^Central directory entry #/ { if (entry != "") print entry; entry = ""; want = 1; next }
    want && /^  [^ ]/ { name = $0; sub(/^  /, "", name); entry = name " |"; want = 0; next }
    entry != "" && /:/ && !/offset of local header|There are an extra/ {
      line = $0; gsub(/  +/, " ", line); entry = entry line ";"
    }
    END { if (entry != "") print entry }'
}

# The first difference of the archives A and B of KIND (tar, zip or deb),
# shown as LABEL: the member, and what of it.
first_difference() {
  local kind=$1 a=$2 b=$3 label=$4
  local dir
  dir=$(mktemp -d "$work/XXXXXX")
  mkdir "$dir/a" "$dir/b"
  case $kind in
    deb)
      (cd "$dir/a" && ar x "$a") && (cd "$dir/b" && ar x "$b")
      # Their sizes aside: a member of another size is looked into below.
      if ! diff <(ar tv "$a" | awk '{ $3 = ""; print }') <(ar tv "$b" | awk '{ $3 = ""; print }') \
          > "$dir/diff"; then
        echo "$label: the ar members (order, modes, owners or times):"
        grep '^[<>]' "$dir/diff" | sed -n '1,8p'
        return
      fi
      # The first difference in each member: the control archive's md5sums
      # differ wherever the data does, so the data archive is looked into too.
      local member found=no
      while read -r member; do
        cmp -s "$dir/a/$member" "$dir/b/$member" && continue
        found=yes
        case $member in
          *.tar*) first_difference tar "$dir/a/$member" "$dir/b/$member" "$label: $member" ;;
          *) echo "$label: $member: its content" ;;
        esac
      done < <(ar t "$a")
      [ "$found" = yes ] || echo "$label: the ar archive itself (its members are the same)"
      ;;
    tar | zip)
      local list_a=$dir/list-a list_b=$dir/list-b
      if [ "$kind" = tar ]; then
        tar_listing "$a" > "$list_a"
        tar_listing "$b" > "$list_b"
        tar --extract --file "$a" --directory "$dir/a" --no-same-owner --no-same-permissions
        tar --extract --file "$b" --directory "$dir/b" --no-same-owner --no-same-permissions
      else
        zip_listing "$a" > "$list_a"
        zip_listing "$b" > "$list_b"
        unzip -q -o "$a" -d "$dir/a"
        unzip -q -o "$b" -d "$dir/b"
      fi
      local n line_a line_b name
      n=$(($(wc -l < "$list_a") > $(wc -l < "$list_b") ? $(wc -l < "$list_a") : $(wc -l < "$list_b")))
      for ((i = 1; i <= n; i++)); do
        line_a=$(sed -n "${i}p" "$list_a")
        line_b=$(sed -n "${i}p" "$list_b")
        name=${line_a%% | *}
        if [ "${line_a%% | *}" != "${line_b%% | *}" ]; then
          echo "$label: member $i is '${line_a%% | *}' in one and '${line_b%% | *}' in the other"
          return
        fi
        if [ "$line_a" != "$line_b" ]; then
          if [ -f "$dir/a/$name" ] && ! cmp -s "$dir/a/$name" "$dir/b/$name"; then
            echo "$label: $name: its metadata, and its content ($(cmp "$dir/a/$name" "$dir/b/$name" | sed 's/.*: //')):"
          else
            echo "$label: $name: its metadata:"
          fi
          diff <(tr ';' '\n' <<<"${line_a#* | }") <(tr ';' '\n' <<<"${line_b#* | }") |
            grep '^[<>]' | sed 's/^/  /' || true
          return
        fi
        if [ -f "$dir/a/$name" ] && ! cmp -s "$dir/a/$name" "$dir/b/$name"; then
          echo "$label: $name: its content ($(cmp "$dir/a/$name" "$dir/b/$name" | sed 's/.*: //'))"
          return
        fi
      done
      echo "$label: the archive itself (every member the same)"
      ;;
  esac
}

sums() { [ ! -f "$1/SHA256SUMS" ] || awk '{ print $2 }' "$1/SHA256SUMS"; }
status=0
compared=0
while read -r name; do
  if [ ! -f "$one/$name" ] || [ ! -f "$two/$name" ]; then
    case $name in
      zwrotnica-*.tar.gz) echo "$name: only in $([ -f "$one/$name" ] && echo "$one" || echo "$two") (not compared)" ;;
      *) echo "$name: only in $([ -f "$one/$name" ] && echo "$one" || echo "$two")"; status=1 ;;
    esac
    continue
  fi
  compared=$((compared + 1))
  cmp -s "$one/$name" "$two/$name" && continue
  status=1
  case $name in
    *.deb) first_difference deb "$one/$name" "$two/$name" "$name" < /dev/null ;;
    *.zip) first_difference zip "$one/$name" "$two/$name" "$name" < /dev/null ;;
    *.tar | *.tar.*) first_difference tar "$one/$name" "$two/$name" "$name" < /dev/null ;;
    *.txt)
      echo "$name: differs:"
      diff "$one/$name" "$two/$name" | grep '^[<>]' | sed -n '1,10p' || true
      ;;
    *) echo "$name: differs" ;;
  esac
done < <({ sums "$one"; sums "$two"; } | sort -u)
if ((compared == 0)); then
  echo "no artifact to compare (no SHA256SUMS?)"
  exit 1
fi
if ((status == 0)); then
  # Every sum that both list, as both list it.
  if ! diff <(sort "$one/SHA256SUMS") <(sort "$two/SHA256SUMS") | grep '^[<>]' |
      grep -v -E '  zwrotnica-[0-9.]+\.tar\.gz$' > "$work/sums"; then
    echo "the same bytes: $compared files"
  else
    echo "SHA256SUMS differ:"
    cat "$work/sums"
    status=1
  fi
fi
exit "$status"
