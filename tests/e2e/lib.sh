# Helpers shared by the end-to-end scripts.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls until the command succeeds; no fixed sleeps.
wait_for() {
  local deadline=$((SECONDS + 20))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $*"
    sleep 0.05
  done
}

# The id of the visible window whose title matches the pattern, once it shows.
# A search fails as a whole when any window goes away while it looks (a
# BadWindow error), so it is retried as a whole.
window_named() {
  local deadline=$((SECONDS + 20)) id
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ]; do
    ((SECONDS < deadline)) || fail "timed out waiting for a window named $1"
    sleep 0.05
  done
  echo "$id"
}

# The window's outer frame as "left top width height": its inside as the X
# server places it, grown by the frame the window manager says it drew
# (_NET_FRAME_EXTENTS; none without a manager).
frame_of() {
  local info x y w h extents l=0 r=0 t=0 b=0
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
  if [[ $extents =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
    l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  fi
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Whether two frames ("left top width height") differ by at most the given
# number of pixels (1 unless told) in every number.
frames_match() {
  local -a a=($1) e=($2)
  local i d slack=${3:-1}
  for i in 0 1 2 3; do
    d=$((a[i] - e[i]))
    ((d >= -slack && d <= slack)) || return 1
  done
}

# A folder for the run, removed at exit, with the program the run starts
# (its pid in $pid) ended first.
make_work() {
  work=$(mktemp -d)
  pid=
  trap 'end_work' EXIT
}

end_work() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}

# A run of the program as a user starts it, in the folder make_work made:
# the program copied to $work/program, the data folder $work/data, a home
# and a runtime folder of its own and a Japanese locale; the settings
# file's name in $ini.
user_desk() {
  mkdir -p "$work/program" "$work/data" "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  cp "$1" "$work/program/kolven"
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_RUNTIME_DIR=$work/runtime LANG=ja_JP.UTF-8
  ini=$XDG_CONFIG_HOME/kolven/KOLVEN.INI
  mkdir -p "$(dirname "$ini")"
}

# The settings file with the given lines (printf %b escapes) under
# [KOLVEN]; no file at all for none.
settings() {
  if [ -z "$1" ]; then
    rm -f "$ini"
  else
    printf '[KOLVEN]\r\n%b' "$1" >"$ini"
  fi
}

# Starts the program of user_desk on its data folder: its pid in $pid, its
# window's id, once the window shows, in $win.
start() {
  "$work/program/kolven" "$work/data" &
  pid=$!
  win=$(window_named "^${KOLVEN_CAPTION//./\\.}\$")
}

# The work area the window manager tells, "left top width height".
work_area() {
  xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4
}
