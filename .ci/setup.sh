# Every Debian package the steps need (.ci/packages), the foreign
# architectures (.ci/architectures), the npm packages of each package-lock.json,
# and the pl_PL.UTF-8 locale, so that the locale test runs.

mapfile -t architectures < <(sed -e 's/#.*//' -e '/^\s*$/d' .ci/architectures)
mapfile -t packages < <(sed -e 's/#.*//' -e '/^\s*$/d' .ci/packages)

added=0
for arch in "${architectures[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
    added=1
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} || added)); then
  apt-get -o DPkg::Lock::Timeout=900 update
fi
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends "${missing[@]}"
else
  echo "every package is installed"
fi

# npm packages, where a lock file pins them.
while read -r lock; do
  (cd "$(dirname "$lock")" && npm ci --no-audit --no-fund)
done < <(git ls-files '*package-lock.json')

# A locale with a decimal comma, so that ConvertNumber.IgnoresTheLocale runs;
# Debian's package `locales` holds the generator.
if ! locale -a | grep -qix 'pl_PL\.utf-\?8'; then
  sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  grep -qx 'pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
locale -a | grep -ix 'pl_PL\.utf-\?8'
