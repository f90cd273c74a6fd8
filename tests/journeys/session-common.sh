# Sourced by the journeys' session scripts: a folder of the session's own,
# the processes it starts (stopped on the way out, the folder removed), and
# a session bus of its own, so that nothing the program claims or watches
# on it meets another test's.
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
sessionBus() {
  eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | \
    { read -r addr; read -r pid; echo "export DBUS_SESSION_BUS_ADDRESS='$addr'; buspid=$pid"; })"
  pids+=("$buspid")
}
# What the session's peers said, for a failed run: a compositor, window
# manager or X server in trouble explains a window that never showed.
dumplogs() {
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- the last lines of the session's $(basename "$log")" >&2
    tail -n 20 "$log" >&2
  done
}
