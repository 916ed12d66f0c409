#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing. Usage: install-deps.sh [run|test]
set -euo pipefail

what=${1:-test}
packages=(cmake g++ make qt6-base-dev fonts-noto-cjk)
if [ "$what" = test ]; then
  packages+=(libgtest-dev xvfb xauth xdotool xclip imagemagick python3 python3-icalendar python3-dateutil)
  # The fuzzer: clang and its runtime libraries, libFuzzer among them.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
