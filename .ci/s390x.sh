# s390x Linux, big-endian: cross-build, the whole suite under qemu-s390x, the
# same screens as x86-64.
source .ci/lib.sh
source .ci/lib-linux.sh
# The host's locale archive is little-endian, which a big-endian libc cannot
# read: the decimal-comma locale is compiled for it, so the locale test runs.
# (The native programs of the step never ask for a locale.)
locales=$(ci_tmpdir s390x-locales)
localedef --big-endian --no-archive -i pl_PL -f UTF-8 "$locales/pl_PL.UTF-8"
export LOCPATH=$locales
linux_step s390x qemu-s390x -L /usr/s390x-linux-gnu
