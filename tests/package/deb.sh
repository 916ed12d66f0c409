#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it ships:
# the expected files, the computed dependencies, lintian without errors, the
# licence, the desktop entry, the AppStream metainfo and both manual pages.
# Usage: deb.sh BUILD_FOLDER VERSION SOURCE_FOLDER
set -euo pipefail

build=$1
version=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$work/kolven_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work")"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for f in \
  usr/bin/kolven \
  usr/bin/kolven-cli \
  usr/share/applications/kolven.desktop \
  usr/share/icons/hicolor/scalable/apps/kolven.svg \
  usr/share/metainfo/io.github.kolven.metainfo.xml \
  usr/share/man/man1/kolven.1.gz \
  usr/share/man/man1/kolven-cli.1.gz \
  usr/share/bash-completion/completions/kolven-cli \
  usr/share/doc/kolven/copyright \
  usr/share/doc/kolven/changelog.gz
do
  grep -qx "\./$f" "$work/contents" || fail "the package lacks /$f"
done

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6core6* && $depends == *libqt6widgets6* ]] \
  || fail "the dependencies were not read from the programs: Depends: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in fonts-noto-cjk qt6-translations-l10n libqt6svg6; do
  [[ $recommends == *$p* ]] || fail "$p is not recommended: Recommends: $recommends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kolven.desktop" \
  || fail "desktop-file-validate refused kolven.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kolven.metainfo.xml" \
  || fail "appstreamcli refused the metainfo"

doc=$root/usr/share/doc/kolven

# The copyright file grants the MIT licence in Debian's machine-readable form,
# with the text of LICENSE in the sources, word for word.
copyright=$doc/copyright
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable: $(head -1 "$copyright")"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file grants no MIT licence"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" \
  || fail "the copyright file names another holder than LICENSE"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/licence.expected"
sed -n '/^License: MIT$/,/^$/{/^ /p}' "$copyright" | sed 's/^ //; s/^\.$//' >"$work/licence.shipped"
[ -s "$work/licence.expected" ] && diff -u "$work/licence.expected" "$work/licence.shipped" >&2 \
  || fail "the copyright file's MIT text differs from LICENSE (diff above)"

for page in kolven kolven-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page(1): $warnings"
done

# Warnings are accepted; an error ("E:" line) fails lintian and the test.
lintian --fail-on error "$deb" || fail "lintian reported errors (E: lines above) or could not run"
echo "$(basename "$deb") ships $(wc -l <"$work/contents") paths and passes its checks"
