#!/bin/sh
# Installs the Debian packages that a build needs and are missing, and says which.
# Usage: install-deps.sh build|test|bench
set -eu

case "${1:-build}" in
  build) wanted="g++ cmake ninja-build" ;;
  test) wanted="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libvterm-dev" ;;
  bench) wanted="g++ cmake ninja-build" ;;
  *) echo "install-deps.sh: unknown set '$1' (build, test or bench)" >&2; exit 2 ;;
esac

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
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "These packages are needed but missing:$missing" >&2
  echo "Installing them needs root: run 'apt-get install$missing' as root, then try again." >&2
  exit 1
fi

echo "Installing the missing Debian packages:$missing"
# The package lists of a fresh machine may be empty or old.
$run apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $run apt-get install -y -qq $missing || {
  echo "Could not install:$missing" >&2
  exit 1
}
