#!/usr/bin/env bash
# Runs the cmd examples of the Windows texts as written, under wine, and
# compares what they print with what the texts show:
#
#   tests/tools/cmd_examples.sh FOLDER TEXT...
#
# FOLDER is the unpacked ZIP's folder (zwrotnica.exe and the texts); each TEXT
# is a file name in it. An example is a line of four spaces and the prompt
# `C:\zwrotnica>` with its command; the lines under it that begin with four
# spaces (up to the next prompt or a line that does not, empty lines between
# them included) are what the command prints, where a line `...` stands for
# any number of lines. The commands of
# one text run in order in one batch file, in a copy of the folder, so that
# the files they make and %ERRORLEVEL% carry over from one to the next as in
# one cmd window. Trailing blanks are not compared. Runs wine in the prefix
# WINEPREFIX names, which must be set.
set -euo pipefail

: "${WINEPREFIX:?set WINEPREFIX to a wine prefix of its own}"
folder=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/zw-cmd-examples.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
for text in "$@"; do
  rm -rf "$work/run"
  cp -r "$folder" "$work/run"
  # The batch file (each command after a marker line of its own) and the
  # expected output (each command's lines after the same marker).
  tr -d '\r' < "$folder/$text" |
    awk -v batch="$work/run/examples.cmd" -v expected="$work/expected" '
    BEGIN { printf "@echo off\r\n" > batch; printf "" > expected }
    /^    C:\\zwrotnica>/ {
      n++
      printf "echo ::example %d\r\n%s\r\n", n, substr($0, 18) > batch
      printf "::example %d\n", n > expected
      inside = 1
      blanks = 0
      next
    }
    inside && /^$/ { blanks++; next }
    inside && /^    / {
      for (; blanks > 0; blanks--) print "" > expected
      sub(/^    /, ""); print > expected; next
    }
    { inside = 0 }
    END { if (n == 0) exit 1 }
  ' || { echo "$text: no cmd example"; status=1; continue; }
  (cd "$work/run" && wine cmd /c examples.cmd < /dev/null > "$work/actual" 2>&1) || true
  tr -d '\r' < "$work/actual" > "$work/actual.lf"
  # Each command's lines against the text's, `...` matching any run of lines.
  if ! awk -v text="$text" '
    function rstrip(s) { sub(/[ \t]+$/, "", s); return s }
    # Whether actual lines from a and expected lines from e of example k match.
    function fits(k, a, e) {
      if (e > elen[k]) return a > alen[k]
      if (want[k, e] == "...") {
        for (; a <= alen[k] + 1; a++) if (fits(k, a, e + 1)) return 1
        return 0
      }
      return a <= alen[k] && got[k, a] == want[k, e] && fits(k, a + 1, e + 1)
    }
    FNR == 1 { file++ }
    /^::example [0-9]+$/ { k = $2; if (k > count) count = k; next }
    file == 1 { want[k, ++elen[k]] = rstrip($0); next }
    file == 2 && k { got[k, ++alen[k]] = rstrip($0) }
    END {
      bad = 0
      for (k = 1; k <= count; k++) {
        if (fits(k, 1, 1)) continue
        bad = 1
        printf "%s, example %d: the text shows\n", text, k
        for (e = 1; e <= elen[k]; e++) printf "  | %s\n", want[k, e]
        printf "but it printed\n"
        for (a = 1; a <= alen[k]; a++) printf "  | %s\n", got[k, a]
      }
      if (!bad) printf "%s: %d cmd commands print what the text shows\n", text, count
      exit bad
    }
  ' "$work/expected" "$work/actual.lf"; then
    status=1
  fi
done
exit "$status"
