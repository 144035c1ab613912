#!/bin/sh
# Installs the Debian packages that a build needs and are missing, and says which.
# Usage: install-deps.sh build|test|bench
set -eu

# The table mode reads gzip, BGZF and BCF through htslib and zstd through libzstd; the release
# program is linked statically, so the static archives of htslib and of what it calls are
# needed too (its CRAM codecs' archive comes in a package of its own).
libraries="libhts-dev libhtscodecs-dev libdeflate-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev"

case "${1:-build}" in
  build) wanted="g++ cmake ninja-build $libraries" ;;
  test) wanted="g++ cmake ninja-build $libraries pkg-config libgtest-dev libvterm-dev" ;;
  # Debian's plink2 and vcftools run beside the program in the table's benchmarks.
  bench) wanted="g++ cmake ninja-build $libraries plink2 vcftools" ;;
  *) echo "install-deps.sh: unknown set '$1' (build, test or bench)" >&2; exit 2 ;;
esac

# Without dpkg this is another distribution: build with the tools that are there and let the
# build itself name a missing library.
if ! command -v dpkg-query >/dev/null 2>&1; then
  for tool in c++ cmake ninja; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "install-deps.sh: '$tool' is needed: install it with your system's package manager." >&2
      exit 1
    fi
  done
  exit 0
fi

missing=""
for package in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "These packages are needed but missing:$missing" >&2
  echo "There is no apt-get here: install them with your system's package manager." >&2
  exit 1
fi
# sudo starts the command with a clean environment, so the setting goes inside it.
if [ "$(id -u)" -eq 0 ]; then
  run="env DEBIAN_FRONTEND=noninteractive"
elif command -v sudo >/dev/null 2>&1; then
  run="sudo env DEBIAN_FRONTEND=noninteractive"
else
  echo "These packages are needed but missing:$missing" >&2
  echo "Installing them needs root: run 'apt-get install$missing' as root, then try again." >&2
  exit 1
fi

echo "Installing the missing Debian packages:$missing"
# The package lists of a fresh machine may be empty or old.
$run apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
# shellcheck disable=SC2086
$run apt-get install -y -qq $missing || {
  echo "Could not install:$missing" >&2
  exit 1
}
