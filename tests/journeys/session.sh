#!/usr/bin/env bash
# Runs the journeys on an X server and a session bus of their own, with a
# window manager, as a user's desktop has one. With --load every core is kept busy meanwhile, at
# a lower priority than the program's, as a busy desktop's background work
# is: asynchronous loading and animations finish in the order a busy
# machine gives them, without the program being starved. --load-share N
# makes this session one of N loaded ones that run side by side: it keeps
# its N-th of the cores busy, and the N together all of them, without
# starving the tests beside them of N times the load. --screen gives the
# screen's size in pixels, --scale the factor Qt draws at (QT_SCALE_FACTOR),
# as a small screen set to larger text has it. --a11y adds the desktop's
# accessibility bus, with the program's accessibility on and Orca
# listening, as a screen reader's user has them; --a11y-off the bus alone, with the desktop's
# accessibility switched off until a screen reader starts. Everything started here is stopped on the way out.
# Usage: session.sh [--load|--load-share N] [--compositor] [--a11y|--a11y-off] [--screen WxH] [--scale F] program [gtest arguments]
set -uo pipefail
load=0; loops="$(nproc)"; compositor=0; a11y=0; screen=1512x982
while [ $# -gt 0 ]; do
  case "$1" in
    --load) load=1; shift ;;
    --load-share) load=1; loops=$(( ($(nproc) + $2 - 1) / $2 )); shift 2 ;;
    --compositor) compositor=1; shift ;;
    --a11y) a11y=1; shift ;;
    --a11y-off) a11y=2; shift ;;
    --screen) screen="$2"; shift 2 ;;
    --scale) export QT_SCALE_FACTOR="$2"; shift 2 ;;
    *) break ;;
  esac
done
. "$(dirname "$0")/session-common.sh"

exec 5>"$work/display"
Xvfb -displayfd 5 -noreset -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
sessionBus
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it owns the screen's selection, and takes
# windows in hand once the rest of its start (theme, fonts, menus) is
# through, which a busy machine draws out: a window of xev's is framed.
for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
# One mapped in the first moments of its start is at times never taken in
# hand: another is shown each 2 s until one is.
for _ in $(seq 60); do
  xev -geometry 8x8+0+0 -event structure >"$work/framed" 2>&1 &
  probe=$!
  for _ in $(seq 20); do grep -q ReparentNotify "$work/framed" && break; sleep 0.1; done
  kill "$probe"; wait "$probe" 2>/dev/null
  grep -q ReparentNotify "$work/framed" && break
done
grep -q ReparentNotify "$work/framed" || echo "the window manager framed no window in 120 s" >&2
if [ "$compositor" = 1 ]; then
  picom --backend xrender >"$work/picom.log" 2>&1 &
  pids+=($!)
fi
if [ "$a11y" != 0 ]; then
  # Its socket goes in our folder; the bus and its registry end with it.
  mkdir -m 700 "$work/a11y"
  XDG_RUNTIME_DIR="$work/a11y" /usr/libexec/at-spi-bus-launcher >"$work/a11y.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  if [ "$a11y" = 1 ]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    # A screen reader listening as its user has it, which the journeys start
    # where they listen (PAVLET_ORCA): Orca, whose debug log holds what its
    # user hears (its "SPEECH OUTPUT" lines), with its settings and dconf in
    # our folder. Its lines go to the log as it writes them through a
    # terminal (to a file it holds them back by the page); it runs in a
    # process namespace of its own, as it will not start beside another Orca
    # of the same user, and all it started ends with it. Its speech server
    # and braille display stay off: without a sound device the server fails
    # and holds up each line, and none is needed to know what it says.
    export PAVLET_ORCA_LOG="$work/orca.debug"
    orcaEnv="env XDG_RUNTIME_DIR='$work/a11y' HOME='$work/a11y' XDG_CONFIG_HOME='$work/a11y/config'"
    env XDG_RUNTIME_DIR="$work/a11y" HOME="$work/a11y" /usr/libexec/dconf-service >"$work/dconf.log" 2>&1 &
    pids+=($!)
    ns="unshare --pid --fork --kill-child --mount-proc"
    $ns true 2>/dev/null || ns=""
    export PAVLET_ORCA="exec $orcaEnv $ns script -qfec \"orca --disable=speech --disable=braille --debug-file=/dev/tty \
-u '$work/a11y/orca'\" '$PAVLET_ORCA_LOG' >'$work/orca.log' 2>&1"
  fi
fi
if [ "$load" = 1 ]; then
  # Busy loops that end by themselves should this script be killed.
  for _ in $(seq "$loops"); do
    timeout 1800 nice -n 10 sh -c 'while :; do :; done' &
    pids+=($!)
  done
fi
# The journeys run in a session of their own: a signal sent to the process
# group of whoever started this script (a test runner's, a terminal's) does
# not reach them. This script still ends them when it is stopped itself.
setsid --wait "$@" &
journeys=$!
pids=("$journeys" "${pids[@]}")
wait "$journeys"
status=$?
# What the journeys started and left (the screen reader) ends with them.
kill -- -"$journeys" 2>/dev/null
[ "$status" = 0 ] || dumplogs
exit "$status"
