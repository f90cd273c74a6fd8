#!/usr/bin/env bash
# What a large copy leaves behind: a text of SIZE_MB (5) copied from another
# program while Home shows, pasted into the Scratch pad (which refuses it, as
# more than a field takes) together with a 20 KB text it takes, both deleted
# from the pad, then pushed out of the clipboard history by six small copies;
# Home closed and the island left to rest REST_SECONDS (15). Memory
# (resident, proportional and anonymous, MB, from smaps_rollup) and malloc's
# own count (taken from the system, in use) at each step. Target: after it
# has left the history within 2 MB of before the copy.
#
# usage: bench/island-bigcopy.sh                 (software renderer)
#        QT_QUICK_BACKEND=rhi bench/island-bigcopy.sh   (OpenGL)
#        SIZE_MB=, REST_SECONDS= as above; ROUNDS=n goes through it n times
#        PROGRAM=path   measure that build of the program (default: build/pavlet)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$top/build" --target reference-window >/dev/null
[ -n "${PROGRAM:-}" ] || cmake --build "$top/build" --target pavlet >/dev/null
export QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}
size_mb=${SIZE_MB:-5}
rest_s=${REST_SECONDS:-15}
rounds=${ROUNDS:-1}

. "$top/bench/benchsession.sh"
bench_x island
bench_x reference

home="$work/home"
mkdir -p "$home/.config/pavlet" && mkdir -m 700 "$home/run"
cat >"$home/.config/pavlet/defaults.json" <<JSON
{"format": 1, "values": {"permissionsSetupCompleted": {"type": "bool", "value": true}, "moduleOrder": {"type": "string", "value": "notes,clipboard"}, "pavlet.optInModules.v1": {"type": "bool", "value": true}, "pavlet.libraryModules.v1": {"type": "bool", "value": true}}}
JSON
bench_start "$home"

# malloc's own count, asked through gdb (its malloc_info): MB taken from
# the system (all arenas and mapped blocks) and MB of it in use.
heap() {
  rm -f "$work/malloc.xml"
  gdb -p "$isl" -batch -ex 'call (int) malloc_info(0, (void *) fopen("'"$work/malloc.xml"'", "w"))' \
    -ex 'call (int) fflush(0)' >/dev/null 2>&1 || true
  [ -s "$work/malloc.xml" ] || { echo "- -"; return; }
  # The totals come last, after each arena's own.
  awk 'function size() { match($0, /size="[0-9]+"/); return substr($0, RSTART + 6, RLENGTH - 7) }
       /^<total type="fast"/ { fast = size() }
       /^<total type="rest"/ { rest = size() }
       /^<total type="mmap"/ { mmap = size() }
       /^<system type="current"/ { sys = size() }
       END { printf "%.1f %.1f", (sys + mmap) / 1048576, (sys + mmap - fast - rest) / 1048576 }' "$work/malloc.xml"
}
row() { printf '%-34s %8s %8s %8s %8s %8s\n' "$1" "$(mb "$isl" Rss:)" "$(mb "$isl" Pss:)" "$(mb "$isl" Anonymous:)" $(heap); }
copy() {
  xclip -selection clipboard -quiet <"$1" >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
words="the island keeps what a day gives it and gives it back again "
yes "$words" | head -c $(( size_mb * 1024 * 1024 )) >"$work/large.txt" || true
yes "$words" | head -c 20000 >"$work/medium.txt" || true
settle() { open collapsed; xdotool mousemove 300 600; sleep "$rest_s"; }

sleep 8
# Home twice, so that what its first opening compiles and keeps is there
# before the reading the copy is measured against.
for _ in 1 2; do open home; settle; done
echo "renderer: $QT_QUICK_BACKEND   copy: $size_mb MB"
printf '%-34s %8s %8s %8s %8s %8s\n' moment RSS PSS anon taken "in use"
row "before, at rest after Home"
before=$(mb "$isl" Rss:)
for round in $(seq "$rounds"); do
  open home
  copy "$work/large.txt"; sleep 2
  row "copied"
  press "Type a thought" || true; sleep 0.5
  xdotool key ctrl+v; sleep 2
  row "pasted (refused)"
  copy "$work/medium.txt"; sleep 1
  xdotool key ctrl+v; sleep 2
  row "20 KB pasted"
  xdotool key ctrl+a Delete; sleep 1
  row "deleted from the pad"
  for i in $(seq 6); do echo "copy $i" >"$work/small.txt"; copy "$work/small.txt"; done
  sleep 1
  row "pushed out of the history"
  settle
  row "Home closed, ${rest_s} s at rest"
done
after=$(mb "$isl" Rss:)
awk -v a="$after" -v b="$before" 'BEGIN { printf "after / before: %+.1f MB resident (target within 2)\n", a - b }'
