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
window_named() {
  wait_for xdotool search --onlyvisible --name "$1"
  xdotool search --onlyvisible --name "$1" | head -n 1
}
