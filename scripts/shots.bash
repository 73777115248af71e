# Sourced by the scripts/*-screenshots.sh scripts: a virtual screen with the software renderer
# (tests/smoke/xvfb_env.bash, which also makes $tmp), no sound device, and play_shots, which plays
# one of the scenarios under tests/scenarios in a 1280 x 720 window; its screenshots land in $tmp.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tests/smoke/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy

play_shots() {  # EXE SCENARIO (relative to tests/scenarios)
  (cd "$tmp" && "$1" --scenario "$root/tests/scenarios/$2" --prefs "$tmp/prefs.json" \
     --width 1280 --height 720) | tee "$tmp/out.log" |
    { grep -v '^{"ok"\|^{"expect' || true; } | tail -n 6
}
