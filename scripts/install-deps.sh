#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing. Usage: install-deps.sh [run|test]
set -euo pipefail

what=${1:-test}
# Qt's own Japanese texts and the svg plugin that draws the window icon are
# needed wherever the program runs; libxcb1-dev lets the window read the
# frame the window manager tells.
packages=(cmake g++ make qt6-base-dev libxcb1-dev fonts-noto-cjk qt6-translations-l10n libqt6svg6)
if [ "$what" = test ]; then
  # The builds of the whole run: Ninja and lld (the ci, asan and fuzz presets).
  packages+=(ninja-build lld)
  packages+=(libgtest-dev xvfb xauth xdotool xclip imagemagick python3 python3-icalendar python3-dateutil locales)
  # Japan's holidays by another hand, to hold kolven-cli holidays against.
  packages+=(python3-holidays)
  # Two computers sharing a folder: an ssh server and two sshfs mounts of it.
  packages+=(openssh-server openssh-client sshfs)
  # A computer whose clock runs ahead of the others' (tests/protocol/fenced_test.cpp).
  packages+=(faketime)
  # setfacl and setfattr, for the tests that a save keeps what a file carries besides its bytes.
  packages+=(acl attr)
  # A calendar program that imports the iCalendar export as it is.
  packages+=(calcurse)
  # A CalDAV server, the sync between it and a vdir, and a calendar that reads the vdir.
  packages+=(radicale vdirsyncer khal)
  # Window managers for the end-to-end tests (openbox and jwm both tell the
  # frame), and the tools that read and drive the windows they manage.
  packages+=(openbox jwm x11-utils wmctrl)
  # Wayland: a compositor that runs without a screen, Qt's plugin for it and
  # a tool that types into its windows.
  packages+=(sway qt6-wayland wtype)
  # The package test: cpack's dependency reading, lintian and the validators.
  packages+=(dpkg-dev lintian desktop-file-utils appstream man-db groff-base)
  # The notification test: a private session bus and a notification service in Python.
  packages+=(dbus python3-dbus python3-gi)
  # The screen reader's view: the accessibility bus and its Python reader.
  packages+=(at-spi2-core python3-pyatspi)
  # The fuzzer: clang and its runtime libraries, libFuzzer among them.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the programs under a Japanese locale and under one that
# writes a decimal comma.
if [ "$what" = test ]; then
  wanted=(ja_JP.UTF-8 de_DE.UTF-8)
  for l in "${wanted[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}"; then
      $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
      generate=1
    fi
  done
  [ -z "${generate:-}" ] || $sudo locale-gen >/dev/null
fi
