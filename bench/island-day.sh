#!/usr/bin/env bash
# A day of use: what the island holds after hours of it, and whether it
# grows. For DAY_MINUTES (60) the island is driven through the X server in
# rounds: a large copy (1-5 MB, from another program) that the Scratch pad
# refuses and a 20 KB one that it takes and then loses again, small copies
# that push them out of the clipboard history, a 3 s voice memo recorded and
# played, a mic check, 20 s of a game with keys pressed at random, every
# tool panel from Home, one page of the settings window; every
# RESTART_MINUTES (10) the sound server is killed and started again. Memory
# (resident, proportional and anonymous, MB) is read every minute; growth
# per hour is the slope of a line fitted through the readings after
# WARMUP_MINUTES (10). After the day and REST_SECONDS (300) of rest the
# island is set beside itself after Home had been opened once, and beside
# the reference window (bench/reference-window) at the same moments.
# Targets: growth <= 2 MB/h resident; after the day <= 1.15x after Home
# resident, <= 1.3x proportional.
#
# usage: bench/island-day.sh                        (both renderers, side by side)
#        QT_QUICK_BACKEND=software bench/island-day.sh   (one renderer; rhi = OpenGL)
#        DAY_MINUTES=, WARMUP_MINUTES=, REST_SECONDS=, RESTART_MINUTES= as above
#        KEEP=dir   keep the readings, the program's output and the probe's lines there
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
[ -n "${DAY_BUILT:-}" ] || cmake --build "$top/build" --target pavlet pavlet-sound reference-window >/dev/null
if [ -z "${QT_QUICK_BACKEND:-}" ]; then
  export DAY_BUILT=1
  out=$(mktemp -d)
  QT_QUICK_BACKEND=software "$0" >"$out/software" 2>&1 & soft=$!
  QT_QUICK_BACKEND=rhi KEEP=${KEEP:+$KEEP/rhi} "$0" >"$out/rhi" 2>&1 & gl=$!
  status=0
  wait "$soft" || status=$?
  wait "$gl" || status=$?
  cat "$out/software"; echo; cat "$out/rhi"
  rm -rf "$out"
  exit "$status"
fi
day_min=${DAY_MINUTES:-60}
warm_min=${WARMUP_MINUTES:-10}
rest_s=${REST_SECONDS:-300}
restart_min=${RESTART_MINUTES:-10}

. "$top/bench/benchsession.sh"

# A desktop session's sound server: a 440 Hz source for the microphone and
# a null sink for the speakers. Started again when killed.
mkdir -p -m 700 "$work/pulse"
export PULSE_SERVER="unix:$work/pulse/native" PULSE_COOKIE="$work/pulse/cookie"
pulse=
start_pulse() {
  HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --disable-shm=yes --load="module-null-sink sink_name=null" \
    --load="module-sine-source source_name=mic frequency=440" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >/dev/null 2>&1 &
  pulse=$!; pids+=("$pulse")
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-source mic >/dev/null 2>&1 || true
}
start_pulse

bench_x island
bench_x reference

# Every module on, as a user who has tried them all; the cards a round
# uses first.
home="$work/home"
mkdir -p "$home/.config/pavlet" "$home/Downloads" && mkdir -m 700 "$home/run"
cat >"$home/.config/pavlet/defaults.json" <<JSON
{"format": 1, "values": {"permissionsSetupCompleted": {"type": "bool", "value": true}, "moduleOrder": {"type": "string", "value": "notes,clipboard,micCheck"}, "pavlet.optInModules.v1": {"type": "bool", "value": true}, "pavlet.libraryModules.v1": {"type": "bool", "value": true}, "pavlet.shippedGames.v1": {"type": "bool", "value": true}}}
JSON
bench_start "$home"

mb() { awk -v k="$2" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
now() { printf '%s %s %s' "$(mb "$1" Rss:)" "$(mb "$1" Pss:)" "$(mb "$1" Anonymous:)"; }
# Waits until the probe has reported as many openings as asked for.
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
# A control not on screen is counted, and the day goes on.
missed=0
try() { press "$1" || missed=$((missed + 1)); }
# Puts the text of a file on the clipboard from another program, which
# holds it until the next copy takes its place.
copy() {
  xclip -selection clipboard -quiet <"$1" >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
words="the island keeps what a day gives it and gives it back again "
text_of() { yes "$words" | head -c "$2" >"$1" || true; }

sleep 8
rest=($(now "$isl") $(now "$ref"))

# Home, opened once by the pointer and closed.
xdotool mousemove 756 10; sleep 0.5; xdotool click 1; sleep 3
xdotool mousemove 300 600 click 1; sleep 5
openings=$(grep -c "^opening=" "$work/probe" || true)
after_home=($(now "$isl") $(now "$ref"))

# The readings, one a minute: minutes rss pss anon.
start=$(date +%s)
( while kill -0 "$isl" 2>/dev/null; do
    echo "$(( ($(date +%s) - start) ))" "$(now "$isl")" >>"$work/readings"
    sleep 60
  done ) &
pids+=($!)

panels=(canvas calculator pocket voice translator update games)
games=(dino flap wordle pong blocks stack reflex toe cps snake pattern blackjack stack4)
pages=(general permissions modules library notch)
keys=(space Up Down Left Right Return a s d w)
rounds=0 restarts=0 last_restart=$start
while [ $(( $(date +%s) - start )) -lt $(( day_min * 60 )) ]; do
  rounds=$((rounds + 1))
  # A large copy, which the pad refuses, and one it takes; each deleted
  # from the pad again, then pushed out of the history by small copies.
  text_of "$work/large.txt" $(( (RANDOM % 5 + 1) * 1024 * 1024 ))
  text_of "$work/medium.txt" 20000
  open home
  for f in large medium; do
    copy "$work/$f.txt"
    try "Type a thought"; sleep 0.5
    xdotool key ctrl+v; sleep 2
    xdotool key ctrl+a Delete; sleep 0.5
  done
  for i in $(seq 6); do echo "copy $rounds.$i" >"$work/small.txt"; copy "$work/small.txt"; done
  # The mic check: a 2 s take, played back.
  try Record; sleep 2
  try "Play back"; sleep 3
  open collapsed
  # A voice memo: recorded for 3 s, played back, deleted.
  open voice
  try mic.fill; sleep 3
  try stop.fill; sleep 2
  try play.fill; sleep 4
  open collapsed
  rm -f "$home/.local/share/Pavlet/Memos"/*
  # A game, played at random for 20 s.
  open "game:${games[RANDOM % ${#games[@]}]}"
  for _ in $(seq 40); do xdotool key "${keys[RANDOM % ${#keys[@]}]}"; sleep 0.5; done
  open collapsed
  for panel in "${panels[@]}"; do open "$panel"; open collapsed; done
  # One settings page, closed by Ctrl+W as a keyboard sends it, to the
  # window that has the keyboard.
  open "settings:${pages[rounds % ${#pages[@]}]}"
  win=
  for _ in $(seq 50); do win=$(xdotool search --onlyvisible --name '^Pavlet$' 2>/dev/null | head -1) && [ -n "$win" ] && break; sleep 0.1; done
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key ctrl+w 2>/dev/null || true; }
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Pavlet$' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool mousemove 300 600
  if [ $(( $(date +%s) - last_restart )) -ge $(( restart_min * 60 )) ]; then
    kill "$pulse" 2>/dev/null || true; wait "$pulse" 2>/dev/null || true
    sleep 5; start_pulse
    restarts=$((restarts + 1)) last_restart=$(date +%s)
  fi
done
day_s=$(( $(date +%s) - start ))
closed=$(xdotool search --onlyvisible --name '^Pavlet$' >/dev/null 2>&1 && echo no || echo yes)
sleep "$rest_s"
after_day=($(now "$isl") $(now "$ref"))
alive=$(kill -0 "$isl" 2>/dev/null && echo yes || echo no)
if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP"; cp "$work/readings" "$work/out.log" "$work/probe" "$KEEP/"; fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }
# MB an hour: the least-squares slope of column $1 of the readings after
# the warm-up and before the rest.
slope() {
  awk -v c="$1" -v w=$(( warm_min * 60 )) -v e="$day_s" '$1 >= w && $1 <= e { n++; x = $1 / 3600; sx += x; sy += $c; sxx += x * x; sxy += x * $c }
    END { d = n * sxx - sx * sx; if (n < 3 || d == 0) print "n/a"; else printf "%+.1f", (n * sxy - sx * sy) / d }' "$work/readings"
}
row() {
  local -n m=$2
  printf '%-26s %8s %8s %8s %8s %8s %7s\n' "$1" "${m[0]}" "${m[1]}" "${m[2]}" "${m[3]}" "${m[4]}" "$(ratio "${m[0]}" "${m[3]}")"
}
echo "renderer: $QT_QUICK_BACKEND   day: $((day_s / 60)) min, $rounds rounds, $restarts sound server restarts, $missed controls not found   settings closed: $closed   island alive: $alive"
printf '%-26s %8s %8s %8s %8s %8s %7s\n' moment "isl RSS" "isl PSS" "isl anon" "ref RSS" "ref PSS" "RSS x"
row "at rest" rest
row "after Home" after_home
row "after the day + ${rest_s} s" after_day
echo "growth after the first $warm_min min, MB/h: RSS $(slope 2)  PSS $(slope 3)  anonymous $(slope 4) (target RSS <= 2)"
echo "after the day / after Home: RSS $(ratio "${after_day[0]}" "${after_home[0]}") (target <= 1.15)  PSS $(ratio "${after_day[1]}" "${after_home[1]}") (target <= 1.3)"
