# Sourced by the smoke tests that need a display: starts Xvfb on a free display with Mesa's
# software renderer selected, or exits 77 (skipped) where there is no Xvfb. Sets $tmp, a private
# folder removed on exit, where the game's log and crash reports go ($tmp/state). XVFB_SCREEN
# sets the screen (default 1280x720x24).
if ! command -v Xvfb >/dev/null; then
  echo "$(basename "$0"): Xvfb is not installed (apt-get install xvfb); skipped"
  exit 77
fi
tmp=$(mktemp -d)
xpid=
cleanup() {
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x720x24}" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
if [ ! -s "$tmp/display" ]; then
  echo "$(basename "$0"): Xvfb did not start; skipped"; cat "$tmp/xvfb.log"; exit 77
fi
export DISPLAY=:$(cat "$tmp/display")
export LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
# A run with a window keeps its log in the state folder: a private one, not the developer's.
export XDG_STATE_HOME=$tmp/state
# In a sanitizer build, Mesa's driver, D-Bus (through SDL) and fontconfig keep a few allocations
# past exit, some in a driver already unloaded, which LeakSanitizer cannot name or suppress.
# Address and undefined-behaviour checks stay on; leak checks run in the headless tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
