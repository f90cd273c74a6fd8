#!/usr/bin/env bash
# How smoothly the island opens the first time: starts the program under a
# private X server, opens each state once after another (first hover, first
# volume display, first Home, each panel, a game's page, the settings
# window), and prints for each first opening the longest time between two
# frames, counted from the start of the opening. A frame that takes more
# than two frame intervals (33 ms at 60 Hz) is a stutter.
#
# usage: bench/island-frames.sh
#   QT_QUICK_BACKEND=software (default) or rhi for OpenGL
#   RUNS=n      start the program n times and print the median and the worst
#               of each opening (the verdict follows the median)
#   WM=openbox  run a window manager on the private display
#   PROGRAM=path  measure that build of the program (default: build/pavlet,
#               built first)
#   KEEP=dir    keep the probe's lines and the program's output there
#   A11Y=compare  start the program twice a run, on a session bus of its own
#               each time: once as a desktop without assistive technology
#               has it, once as a screen reader's user has it (the
#               accessibility bus up and Qt's accessibility on), opening
#               only the hover view and Home, with time for Home's cards to
#               load. Prints both tables and, for the first opening of Home,
#               the medians of both and their ratio (the goal: within 1.15).
#
# To measure another opening, add a step below: a name and the command that
# opens it from the state the previous step left. "probe:<opening>" asks the
# program's frame probe to perform it (see src/app/frameprobe.h).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
program=${PROGRAM:-$top/build/pavlet}
[ -n "${PROGRAM:-}" ] || cmake --build "$top/build" --target pavlet >/dev/null
backend=${QT_QUICK_BACKEND-software}
limit_ms=${FRAME_LIMIT_MS:-33}
runs=${RUNS:-1}
wm=${WM:-}
a11y=${A11Y:-}

steps=(
  "hover|xdotool mousemove 756 10"
  "home|xdotool click 1"
  "canvas|probe:canvas"
  "games|probe:games"
  "game:wordle|probe:game:wordle"
  "calculator|probe:calculator"
  "pocket|probe:pocket"
  "voice|probe:voice"
  "translator|probe:translator"
  "update|probe:update"
  "-|xdotool mousemove 300 600 click 1"
  "hud|pactl set-sink-volume @DEFAULT_SINK@ +5%"
  "settings|probe:settings"
)

pause=1.2
if [ "$a11y" = compare ]; then steps=("${steps[@]:0:2}"); pause=2.5; fi

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "${pulse:-}" ] && env HOME="$work" XDG_RUNTIME_DIR="$work/run" pulseaudio --kill 2>/dev/null
  [ -n "${wmpid:-}" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  stop_buses
  rm -rf "$work"
}
trap cleanup EXIT

# A session bus of the run's own and, when asked ($1 = 1), the
# accessibility bus on it with Qt's accessibility on, as
# tests/journeys/session.sh --a11y starts them.
buspid= a11ypid=
start_buses() {
  eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | \
    { read -r addr; read -r pid; echo "export DBUS_SESSION_BUS_ADDRESS='$addr'; buspid=$pid"; })"
  unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
  [ "$1" = 1 ] || return 0
  /usr/libexec/at-spi-bus-launcher >/dev/null 2>&1 & a11ypid=$!
  for _ in $(seq 600); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
stop_buses() {
  [ -n "$a11ypid" ] && { kill "$a11ypid" 2>/dev/null; wait "$a11ypid" 2>/dev/null || true; }
  [ -n "$buspid" ] && kill "$buspid" 2>/dev/null
  a11ypid= buspid=
}

# One start of the program; appends its probe lines to $work/frames.log,
# each with its run's kind ("a11y=0" or "a11y=1") when A11Y=compare.
run_once() {
  local kind=${1:-}
  local home="$work/home"
  rm -rf "$home"; mkdir -p "$home/.config/pavlet"; mkdir -m 700 "$home/run"
  # Every module on, the one-time module passes done.
  cat >"$home/.config/pavlet/defaults.json" <<JSON
{"format": 1, "values": {"permissionsSetupCompleted": {"type": "bool", "value": true}, "floatingIsland": {"type": "bool", "value": false}, "lipEar": {"type": "double", "value": 0}, "lipDrop": {"type": "double", "value": 2}, "showSystemHUD": {"type": "bool", "value": true}, "disabledModules": {"type": "string", "value": ""}, "pavlet.optInModules.v1": {"type": "bool", "value": true}, "pavlet.libraryModules.v1": {"type": "bool", "value": true}, "pavlet.shippedGames.v1": {"type": "bool", "value": true}}}
JSON
  exec 7>"$work/display"
  Xvfb -displayfd 7 -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
  : >"$work/display"
  [ -n "$kind" ] && start_buses "$kind"
  if [ -n "$wm" ]; then "$wm" >/dev/null 2>&1 & wmpid=$!; sleep 0.5; fi
  pulse=
  if command -v pulseaudio >/dev/null; then
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=null" \
      --load=module-native-protocol-unix >/dev/null 2>&1 && pulse=1
  fi
  local control="$work/control"
  rm -f "$control"; mkfifo "$control"
  : >"$work/run.log"
  QT_QUICK_BACKEND=$backend PAVLET_FRAME_PROBE="$work/run.log" PAVLET_FRAME_PROBE_CONTROL="$control" \
    "$program" >"$work/out.log" 2>&1 & app=$!
  exec 8<>"$control"
  sleep 4   # start-up, and whatever the program prepares after it
  local step
  for step in "${steps[@]}"; do
    local how=${step#*|}
    if [[ $how == probe:* ]]; then echo "${how#probe:}" >&8
    else eval "$how" >/dev/null 2>&1 || echo "step ${step%%|*}: could not run its commands" >&2
    fi
    sleep "$pause"
  done
  exec 8>&-
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; app=
  [ -n "$pulse" ] && pulseaudio --kill 2>/dev/null; pulse=
  [ -n "${wmpid:-}" ] && { kill "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null || true; wmpid=; }
  kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null || true; xpid=
  stop_buses
  [ -n "$kind" ] && sed -i "s/^/a11y=$kind /" "$work/run.log"
  cat "$work/run.log" >>"$work/frames.log"
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP"; cat "$work/run.log" >>"$KEEP/frames.log"; cat "$work/out.log" >>"$KEEP/out.log"; fi
  grep -q "^unknown" "$work/run.log" && grep "^unknown" "$work/run.log" >&2 || true
}

: >"$work/frames.log"
for i in $(seq "$runs"); do
  # The two kinds take turns going first, so neither always meets a cold
  # cache or a machine still settling from the other's run.
  if [ "$a11y" != compare ]; then run_once
  elif [ $((i % 2)) = 1 ]; then run_once 0; run_once 1
  else run_once 1; run_once 0
  fi
done

# The median of the numbers on stdin, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# The table of the lines of frames.log that start with $1.
table() {
  local prefix=$1 step name gaps firsts n median worst first
  echo "renderer: ${backend:-opengl}   window manager: ${wm:-none}   runs: $runs   limit: ${limit_ms} ms${2:-}"
  printf '%-12s %-8s %9s %9s %13s\n' opening verdict median-ms worst-ms first-frame-ms
  for step in "${steps[@]}"; do
    name=${step%%|*}
    [ "$name" = - ] && continue
    gaps=$(grep "^${prefix}opening=$name first=1 " "$work/frames.log" | sed -n 's/.*longestGapMs=\([0-9-]*\).*/\1/p' | sort -n)
    firsts=$(grep "^${prefix}opening=$name first=1 " "$work/frames.log" | sed -n 's/.*firstFrameMs=\([0-9-]*\).*/\1/p')
    n=$(wc -w <<<"$gaps")
    if [ "$n" -eq 0 ]; then printf '%-12s not seen\n' "$name"; status=1; continue; fi
    median=$(median <<<"$gaps")
    worst=$(tail -1 <<<"$gaps")
    first=$(median <<<"$firsts")
    verdict=ok; [ "$median" -gt "$limit_ms" ] && { verdict=STUTTER; status=1; }
    printf '%-12s %-8s %9s %9s %13s\n' "$name" "$verdict" "$median" "$worst" "$first"
  done
}

status=0
if [ "$a11y" != compare ]; then
  table ""
  exit $status
fi
table "a11y=0 " "   screen reader: off"
echo
table "a11y=1 " "   screen reader: on"
echo
# Home's first opening: until its first frame, its longest frame, and
# until its cards have loaded (where the program reports it).
for field in firstFrameMs longestGapMs readyMs; do
  off=$(grep "^a11y=0 opening=home first=1 " "$work/frames.log" | sed -n "s/.*$field=\([0-9-]*\).*/\1/p" | median)
  on=$(grep "^a11y=1 opening=home first=1 " "$work/frames.log" | sed -n "s/.*$field=\([0-9-]*\).*/\1/p" | median)
  if [ -z "$off" ] || [ -z "$on" ] || [ "$off" -le 0 ]; then echo "home $field: not measured"; status=1; continue; fi
  awk -v f="$field" -v off="$off" -v on="$on" 'BEGIN {
    r = on / off; printf "home %-13s off %5d ms   on %5d ms   ratio %.2f  %s\n", f, off, on, r, (r <= 1.15 ? "ok" : "OVER 1.15") }'
  awk -v off="$off" -v on="$on" 'BEGIN { exit !(on / off > 1.15) }' && status=1
done
# Each start's time varies more than the cost measured (a frame's phase
# shifts it by a whole frame interval), so the runs' own pairs say more:
# the median of on / off over the runs, each on beside the off of its run.
for field in firstFrameMs readyMs; do
  paste <(grep "^a11y=0 opening=home first=1 " "$work/frames.log" | sed -n "s/.*$field=\([0-9-]*\).*/\1/p") \
        <(grep "^a11y=1 opening=home first=1 " "$work/frames.log" | sed -n "s/.*$field=\([0-9-]*\).*/\1/p") |
    awk '$1 > 0 && $2 > 0 { print $2 / $1 }' | median |
    awk -v f="$field" '{ printf "home %-13s paired median of on/off over the runs: %.2f\n", f, $1 }'
done
exit $status
