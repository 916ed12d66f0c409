#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# as a user who cannot write to its folder: the data and the settings go to
# that user's own folders, and nothing is written beside the program.
# Usage: installed_program.sh BUILD_FOLDER
set -euo pipefail
. "$(dirname "$0")/lib.sh"

if [ -z "${KOLVEN_INSTALLED_INNER:-}" ]; then
  build=$1
  work=$(mktemp -d)
  # A normal user runs the program from a prefix it may not write to, made
  # read-only below; it is made writable again so that it can be removed.
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in bin/kolven bin/kolven-cli share/applications/kolven.desktop share/icons/hicolor/scalable/apps/kolven.svg; do
    [ -f "$prefix/$f" ] || fail "the install lacks $f"
  done
  grep -q '^Comment\[ja\]=' "$prefix/share/applications/kolven.desktop" || fail "the desktop entry has no Japanese comment"

  mkdir "$work/home"
  chmod 755 "$work"
  as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$work/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    chmod a-w "$prefix/bin"
  fi
  # The user may not reach this source folder: it runs its own copy.
  cp "$0" "$(dirname "$0")/lib.sh" "$work"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" KOLVEN_INSTALLED_INNER=1 KOLVEN_CAPTION="$KOLVEN_CAPTION" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$work/$(basename "$0")" "$prefix"
  exit
fi

prefix=$1
data=$HOME/.local/share/kolven
config=$HOME/.config/kolven

"$prefix/bin/kolven" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
win=$(window_named "^${KOLVEN_CAPTION//./\\.}\$")
xdotool windowfocus --sync "$win"
wait_for test -f "$data/KOLVEN.DAT"
cmp -s "$data/KOLVEN.DAT" <(printf '@10,2\r\n') || fail "the new data file holds $(od -c "$data/KOLVEN.DAT")"

xdotool key --clearmodifiers alt+q
wait_for bash -c "! kill -0 $pid"
grep -q '^WINDOW=NORMAL' "$config/KOLVEN.INI" || fail "no settings in $config"
for f in KOLVEN.DAT KOLVEN.OLD KOLVEN.INI; do
  [ ! -e "$prefix/bin/$f" ] || fail "$f was written beside the program"
done

view=$("$prefix/bin/kolven-cli" show) || fail "kolven-cli found no data in the user's folder"
[ "$view" = " " ] || fail "kolven-cli showed: $view"
echo "installed program keeps its files in $HOME"
