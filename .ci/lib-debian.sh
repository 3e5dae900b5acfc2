# The Debian package of one Linux build, checked as the amd64 one is:
#   debian_package BUILD_DIR ARCH [RUNNER...]
# makes it with cpack in BUILD_DIR, checks its architecture, that lintian
# says nothing at any level up to info, and that the packaged program, run
# through RUNNER (an emulator, or nothing), prints the manual page's example.
debian_package() {
  local dir=$1 arch=$2
  shift 2
  rm -f "$dir"/zwrotnica_*.deb
  (cd "$dir" && cpack -G DEB)
  local deb
  deb=$(echo "$dir"/zwrotnica_*_"$arch".deb)
  [ -f "$deb" ] || { echo "no $arch package in $dir"; return 1; }
  dpkg-deb -I "$deb" | grep -E '^ (Package|Version|Architecture|Depends):'
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
    { echo "$deb: not for $arch"; return 1; }
  # dpkg-shlibdeps found the foreign libc through multiarch.
  dpkg-deb -f "$deb" Depends | grep -q '^libc6 (>= ' ||
    { echo "$deb: no libc6 dependency"; return 1; }
  lintian_clean "$deb"
  local unpacked
  unpacked=$(ci_tmpdir "deb-$arch")
  rm -rf "$unpacked/root"
  dpkg-deb -x "$deb" "$unpacked/root"
  if readelf -S "$unpacked/root/usr/bin/zwrotnica" | grep -E '\.(debug|comment)'; then
    echo "the packaged program is not stripped"; return 1
  fi
  printf 'd1000 8 0\n' | "$@" "$unpacked/root/usr/bin/zwrotnica" | sed -n '/Wynik/,/L2/p' \
    > "$unpacked/example.txt"
  grep -qx '          L2 = 0.63662 mH' "$unpacked/example.txt" ||
    { cat "$unpacked/example.txt"; echo "the packaged $arch program: wrong screen"; return 1; }
  echo "$arch package: ok"
}
