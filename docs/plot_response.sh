#!/usr/bin/env bash
# Draws docs/response.png: the responses of the README's three example designs,
# simulated by ngspice from the values the program prints, on one plot.
#
#   docs/plot_response.sh [path/to/zwrotnica]
#
# Needs ngspice and gnuplot (Debian: apt-get install ngspice gnuplot-nox).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/zwrotnica}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The values of one report in henries and farads, one per line.
values() {
  printf '%s\n' "$1" | "$program" | awk '
    /^Wynik:/ { on = 1; next }
    on && / = / { v = $3; print ($4 == "mH" ? v / 1e3 : v / 1e6); n++ }
    on && /^=/ { exit }'
}

simulate() { # name, ladder with {0}.. slots, load, entries
  local name=$1 ladder=$2 load=$3 entries=$4 i=0 v
  while read -r v; do
    ladder=${ladder//\{$i\}/$v}
    i=$((i + 1))
  done < <(values "$entries")
  cat > "$work/$name.cir" <<CIR
* $name
V1 in 0 DC 0 AC 1
$ladder
R1 out 0 $load
.control
ac dec 200 20 20k
wrdata $work/$name.dat vdb(out)
.endc
.end
CIR
  # In batch mode ngspice exits with 1 when the netlist has no .print line even
  # though the control block ran; the data file tells whether it worked.
  ngspice -b "$work/$name.cir" > "$work/$name.log" 2>&1 || true
  [ -s "$work/$name.dat" ] || { cat "$work/$name.log" >&2; exit 1; }
}

simulate lowpass $'L1 in a {0}\nC1 a 0 {1}\nL2 a out {2}' 8 'd1000 8 0'
simulate highpass $'C1 in a {0}\nL1 a 0 {1}\nC2 a out {2}' 8 'g3000 8 0'
simulate bandpass $'L1 in n1 {0}\nC1 n1 a {1}\nL2 a 0 {2}\nC2 a 0 {3}\nL3 a n2 {4}\nC3 n2 out {5}' \
  8 's500 4000 8 0'

gnuplot <<PLOT
set terminal pngcairo size 900,540 font ",11"
set output "$here/response.png"
set title "zwrotnica: simulated responses into 8 ohm (ngspice)"
set logscale x
set xrange [20:20000]
set yrange [-60:3]
set xlabel "frequency [Hz]"
set ylabel "level at the load [dB]"
set grid xtics mxtics ytics
# The legend sits in the gap under the crossing of the low-pass and high-pass
# slopes (they cross at -15 dB, 1732 Hz), low enough that no curve runs there.
set key at 1830,-51 center top Left reverse samplen 3 box opaque
set arrow from 20,-3.0103 to 20000,-3.0103 nohead dashtype 2 lc rgb "gray40"
# Below the line at the left, where no curve is yet.
set label "-3 dB (cut-off)" at 23,-3.0103 offset 0,-1 textcolor rgb "gray30"
plot "$work/lowpass.dat" using 1:2 with lines lw 2 title "low-pass, fg 1000 Hz", \
     "$work/highpass.dat" using 1:2 with lines lw 2 title "high-pass, fd 3000 Hz", \
     "$work/bandpass.dat" using 1:2 with lines lw 2 title "band-pass, 500 to 4000 Hz"
PLOT
echo "wrote $here/response.png"
