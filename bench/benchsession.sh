# Sourced by the memory benches: a work folder, a private session bus and
# X servers whose processes all end with the script.
#   bench_x NAME   starts an X server; its display (":N") is in $display_NAME
work=$(mktemp -d)
pids=()
cleanup() {
  # Only what still runs: the id of a program that ended an hour ago (a
  # copy's xclip, a killed sound server) may by now belong to any other
  # program on the machine. jobs -pr names this shell's children still
  # running; the session bus forked away and runs until told.
  local p running
  running=" $(jobs -pr | tr '\n' ' ') "
  for p in "${pids[@]}"; do
    [ "$p" = "$bus" ] || [[ $running == *" $p "* ]] || continue
    kill "$p" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid" | head -1)
export DBUS_SESSION_BUS_ADDRESS
bus=$(cat "$work/bus.pid")
pids+=("$bus")

# Run in the script's own shell (not in $(...)) so that the id reaches pids.
bench_x() {
  exec {fd}>"$work/display.$1"
  Xvfb -displayfd "$fd" -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display.$1" ] && break; sleep 0.1; done
  printf -v "display_$1" ':%s' "$(cat "$work/display.$1")"
}

# As a user whose home is $1: the reference window on $display_reference,
# and the island (PROGRAM, else this tree's build) on $display_island with
# the frame probe ($work/probe) and its control pipe on fd 8; ref and isl
# are their process ids.
bench_start() {
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" \
    XDG_CACHE_HOME="$1/.cache" XDG_RUNTIME_DIR="$1/run"
  DISPLAY=$display_reference "$top/build/bench/reference-window" >/dev/null 2>&1 &
  ref=$!; pids+=("$ref")
  mkfifo "$work/control"
  : >"$work/probe"
  DISPLAY=$display_island PAVLET_FRAME_PROBE="$work/probe" PAVLET_FRAME_PROBE_CONTROL="$work/control" \
    "${PROGRAM:-$top/build/pavlet}" >"$work/out.log" 2>&1 &
  isl=$!; pids+=("$isl")
  exec 8<>"$work/control"
  export DISPLAY=$display_island
}

# Asks the island where a control is (its text, or its symbol's name) and
# presses it there; fails, saying so, when none is on screen.
press() {
  local at= asked
  asked=$(grep -c "^where=" "$work/probe" || true)
  echo "where:$1" >&8
  for _ in $(seq 50); do
    [ "$(grep -c "^where=" "$work/probe" || true)" -gt "$asked" ] && at=$(grep "^where=" "$work/probe" | tail -1) && break
    sleep 0.1
  done
  if [[ $at != *" x="* ]]; then echo "no \"$1\" on screen" >&2; return 1; fi
  local x=${at#* x=}; x=${x%% *}; local y=${at##* y=}
  xdotool mousemove "$x" "$y" click 1
}

# Opens what the probe's control names (home, settings, ...) and waits until
# the probe has reported as many openings as asked for.
openings=0
open() {
  echo "$1" >&8
  openings=$((openings + 1))
  for _ in $(seq 100); do
    [ "$(grep -c "^opening=" "$work/probe" || true)" -ge "$openings" ] && break
    sleep 0.1
  done
  sleep 1
}

# A process's figure from smaps_rollup (Rss:, Pss:, Anonymous:) in MB.
mb() { awk -v k="$2" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
