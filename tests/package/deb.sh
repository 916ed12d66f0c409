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

# The software centre's view: the licence, a release for this version dated
# as the changelog's newest entry, the menu's keywords, and Japanese text
# with no space between Japanese characters (a line break in a paragraph
# would show as one).
changelog() { zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S "$1"; }
[ "$(changelog Version)" = "$version" ] \
  || fail "the changelog's newest entry is $(changelog Version), not $version"
python3 - "$root/usr/share/metainfo/io.github.kolven.metainfo.xml" \
  "$root/usr/share/applications/kolven.desktop" "$version" "$(date -u -d "$(changelog Date)" +%F)" <<'PY' \
  || fail "the metainfo or the desktop entry is not what software centres and menus need"
import re, sys
import xml.etree.ElementTree as ET

metainfo, desktop, version, date = sys.argv[1:]
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
component = ET.parse(metainfo).getroot()
problems = []

licence = component.findtext("project_license")
if licence != "MIT":
    problems.append(f"project_license is {licence!r}, not MIT")

newest = component.find("releases/release")
got = None if newest is None else (newest.get("version"), newest.get("date"))
if got != (version, date):
    problems.append(f"the newest release is {got}, not {(version, date)}")

entry = {}
for line in open(desktop, encoding="utf-8"):
    key, sep, value = line.rstrip("\n").partition("=")
    if sep:
        entry[key] = value
# (language, desktop entry key, words a user is sure to search for)
for lang, key, wanted in ((None, "Keywords", {"schedule", "calendar"}),
                          ("ja", "Keywords[ja]", {"予定", "カレンダー"})):
    words = {k.text for k in component.iter("keyword") if k.get(LANG) == lang}
    if not wanted <= words:
        problems.append(f"keywords {lang or 'C'} lack {sorted(wanted - words)}")
    menu = {w for w in entry.get(key, "").split(";") if w}
    if words != menu:
        problems.append(f"keywords {lang or 'C'} {sorted(words)} differ from {key} {sorted(menu)}")

japanese = "[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]"
for element in component.iter():
    if element.get(LANG) == "ja":
        text = "".join(element.itertext())
        if re.search(f"{japanese}\\s+{japanese}", text):
            problems.append(f"a space between Japanese characters in <{element.tag}>: {text.strip()}")

for problem in problems:
    print("FAIL:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

for page in kolven kolven-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page(1): $warnings"
done

# Warnings are accepted; an error ("E:" line) fails lintian and the test.
lintian --fail-on error "$deb" || fail "lintian reported errors (E: lines above) or could not run"
echo "$(basename "$deb") ships $(wc -l <"$work/contents") paths and passes its checks"
