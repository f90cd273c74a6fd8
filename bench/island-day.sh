#!/usr/bin/env bash
# A day of use: what the island holds after hours of it, and whether it
# grows. For DAY_MINUTES (60) the island is driven through the X server in
# rounds: a large copy (1-5 MB, from another program) that the Scratch pad
# refuses and a 20 KB one that it takes and then loses again, small copies
# that push them out of the clipboard history, a 3 s voice memo recorded and
# played, a mic check, 20 s of a game (the games in turn) with keys pressed
# at random, every tool panel from Home, one page of the settings window.
# Its peers live too: a media player changes track every 20 s, a Canvas server on
# 127.0.0.1 answers the Canvas panel, a local calendar folder is read; every
# RESTART_MINUTES (10) the sound server and the player are killed and
# started again, the calendar folder is deleted and made again, and Canvas
# answers 500 for OUTAGE_SECONDS (120). Memory (resident, proportional and
# anonymous, MB) is read every minute; growth per hour is the slope of a
# line fitted through the readings after WARMUP_MINUTES (10). After the day
# a fresh island starts beside it (same renderer and settings, an X server
# of its own) and opens Home once; after REST_SECONDS (300) of rest the two
# are set side by side, and the island beside itself after Home had been
# opened once, and the reference window (bench/reference-window) is read at
# the same moments.
# Targets: growth <= 2 MB/h resident; after the day <= 1.15x after Home
# resident, <= 1.3x proportional.
#
# usage: bench/island-day.sh                        (both renderers, side by side)
#        QT_QUICK_BACKEND=software bench/island-day.sh   (one renderer; rhi = OpenGL)
#        DAY_MINUTES=, WARMUP_MINUTES=, REST_SECONDS=, RESTART_MINUTES=, OUTAGE_SECONDS= as above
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
outage_s=${OUTAGE_SECONDS:-120}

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

# A media player on the session bus that changes track every 20 s, each
# with a cover of its own.
player=
start_player() {
  /usr/bin/python3 - "$work" >/dev/null 2>&1 <<'PY' &
import sys, dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
work = sys.argv[1]
PLAYER = "org.mpris.MediaPlayer2.Player"
class Player(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/mpris/MediaPlayer2")
        self.track = 0
    def metadata(self):
        n = self.track
        return dbus.Dictionary({"mpris:trackid": dbus.ObjectPath("/bench/track/%d" % n),
                                "xesam:title": "Track %d" % n, "xesam:artist": dbus.Array(["The Bench"], "s"),
                                "mpris:length": dbus.Int64(180000000),
                                "mpris:artUrl": "file://%s/cover%d.ppm" % (work, n % 12)}, "sv")
    def props(self, iface):
        if iface == PLAYER:
            return {"PlaybackStatus": "Playing", "Metadata": self.metadata(), "CanGoNext": True,
                    "CanGoPrevious": True, "CanPlay": True, "CanPause": True, "CanControl": True,
                    "Position": dbus.Int64(0), "Volume": 1.0, "Rate": 1.0}
        return {"Identity": "Bench Player", "CanQuit": False, "CanRaise": False,
                "DesktopEntry": "bench-player", "HasTrackList": False}
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, iface, name): return self.props(iface)[name]
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, iface): return self.props(iface)
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ssv")
    def Set(self, iface, name, value): pass
    @dbus.service.signal(dbus.PROPERTIES_IFACE, signature="sa{sv}as")
    def PropertiesChanged(self, iface, changed, gone): pass
    @dbus.service.method(PLAYER)
    def Next(self): self.next()
    @dbus.service.method(PLAYER)
    def Previous(self): self.next()
    @dbus.service.method(PLAYER)
    def PlayPause(self): pass
    @dbus.service.method(PLAYER)
    def Play(self): pass
    @dbus.service.method(PLAYER)
    def Pause(self): pass
    def next(self):
        self.track += 1
        self.PropertiesChanged(PLAYER, {"Metadata": self.metadata()}, [])
        return True
bus = dbus.SessionBus()
name = dbus.service.BusName("org.mpris.MediaPlayer2.benchplayer", bus)
player = Player(bus)
GLib.timeout_add_seconds(20, player.next)
GLib.MainLoop().run()
PY
  player=$!; pids+=("$player")
}
for i in $(seq 0 11); do
  { printf 'P6\n600 600\n255\n'; head -c $((600 * 600 * 3)) /dev/urandom; } >"$work/cover$i.ppm"
done
start_player

# A Canvas server answering every request with an empty list, or with 500
# while $work/canvas-down exists. Plain HTTP: Qt trusts no certificate
# that is not the system's, whatever SSL_CERT_FILE says.
/usr/bin/python3 - "$work" >/dev/null 2>&1 <<'PY' &
import http.server, os, sys
work = sys.argv[1]
class Canvas(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        down = os.path.exists(os.path.join(work, "canvas-down"))
        body = b'{"errors": [{"message": "down"}]}' if down else b"[]"
        self.send_response(500 if down else 200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        with open(os.path.join(work, "canvas-requests"), "a") as log:
            log.write("%d\n" % (500 if down else 200))
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Canvas)
with open(os.path.join(work, "canvas-port.part"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(work, "canvas-port.part"), os.path.join(work, "canvas-port"))
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 100); do [ -s "$work/canvas-port" ] && break; sleep 0.1; done
canvas_port=$(cat "$work/canvas-port")
: >"$work/canvas-requests"

bench_x island
bench_x reference
bench_x fresh

# Every module on, as a user who has tried them all; the cards a round
# uses first.
home="$work/home"
mkdir -p "$home/.config/pavlet" "$home/Downloads" && mkdir -m 700 "$home/run"
cat >"$home/.config/pavlet/defaults.json" <<JSON
{"format": 1, "values": {"permissionsSetupCompleted": {"type": "bool", "value": true}, "moduleOrder": {"type": "string", "value": "notes,clipboard,micCheck"}, "pavlet.optInModules.v1": {"type": "bool", "value": true}, "pavlet.libraryModules.v1": {"type": "bool", "value": true}, "pavlet.shippedGames.v1": {"type": "bool", "value": true}}}
JSON
# A local calendar with an event an hour ahead.
calendar() {
  local dir="$1/.local/share/evolution/calendar/system"
  mkdir -p "$dir"
  local at; at=$(date -u -d '+1 hour' +%Y%m%dT%H%M00Z)
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:bench-1\r\nDTSTAMP:%s\r\nDTSTART:%s\r\nDURATION:PT1H\r\nSUMMARY:Standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$at" "$at" >"$dir/calendar.ics"
}
# The Canvas address and a token file, which the island moves into the
# secret store (when one runs) at its first read.
canvas_setup() {
  mkdir -p "$1/.local/share/com.pavlet.app"
  echo "bench-token-0123456789" >"$1/.local/share/com.pavlet.app/canvas-token"
  sed -i "s|\"values\": {|\"values\": {\"canvasBaseURL\": {\"type\": \"string\", \"value\": \"http://127.0.0.1:$canvas_port\"}, |" \
    "$1/.config/pavlet/defaults.json"
}
calendar "$home"
canvas_setup "$home"
# The fresh island's home, as this one's is now.
fresh_home="$work/fresh"
cp -a "$home" "$fresh_home"
bench_start "$home"

# A process that has ended reads "gone", and the ratios with it "n/a".
now() {
  if [ -r "/proc/$1/smaps_rollup" ]; then printf '%s %s %s' "$(mb "$1" Rss:)" "$(mb "$1" Pss:)" "$(mb "$1" Anonymous:)"
  else printf 'gone gone gone'; fi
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
  # A game, played by random keys for 20 s. The games come in turn: each
  # one's first opening leaves its views compiled and its glyphs cached, so
  # a game drawn at random and met for the first time late in the day would
  # read as growth; in turn, every game has been played by the 13th round.
  open "game:${games[(rounds - 1) % ${#games[@]}]}"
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
  [ $(( $(date +%s) - last_restart )) -ge "$outage_s" ] && rm -f "$work/canvas-down"
  if [ $(( $(date +%s) - last_restart )) -ge $(( restart_min * 60 )) ]; then
    kill "$pulse" "$player" 2>/dev/null || true; wait "$pulse" "$player" 2>/dev/null || true
    rm -rf "$home/.local/share/evolution/calendar"
    touch "$work/canvas-down"
    sleep 5; start_pulse; start_player; calendar "$home"
    restarts=$((restarts + 1)) last_restart=$(date +%s)
  fi
done
rm -f "$work/canvas-down"
day_s=$(( $(date +%s) - start ))
# The fresh island, on an X server of its own with a probe as the day's
# has, opens Home once by the pointer and closes it; then both rest. A
# loaded machine may start it late: the pointer comes again until its
# probe tells of the hover, then one click opens Home.
: >"$work/probe.fresh"
DISPLAY=$display_fresh HOME="$fresh_home" XDG_CONFIG_HOME="$fresh_home/.config" \
  XDG_DATA_HOME="$fresh_home/.local/share" XDG_CACHE_HOME="$fresh_home/.cache" XDG_RUNTIME_DIR="$fresh_home/run" \
  PAVLET_FRAME_PROBE="$work/probe.fresh" "${PROGRAM:-$top/build/pavlet}" >"$work/fresh.log" 2>&1 &
fresh=$!; pids+=("$fresh")
fresh_opened() { grep -q '^opening=home' "$work/probe.fresh"; }
for _ in $(seq 60); do
  DISPLAY=$display_fresh xdotool mousemove 300 600 sleep 0.2 mousemove 756 10
  for _ in $(seq 10); do grep -q '^opening=' "$work/probe.fresh" && break 2; sleep 0.2; done
done
DISPLAY=$display_fresh xdotool click 1
for _ in $(seq 100); do fresh_opened && break; sleep 0.2; done
fresh_homed=$(fresh_opened && echo yes || echo no)
DISPLAY=$display_fresh xdotool mousemove 300 600 click 1
for _ in $(seq 50); do sed -n '/^opening=home/,$p' "$work/probe.fresh" | grep -q '^opening=collapsed' && break; sleep 0.2; done
sleep 5
closed=$(xdotool search --onlyvisible --name '^Pavlet$' >/dev/null 2>&1 && echo no || echo yes)
sleep "$rest_s"
after_day=($(now "$isl") $(now "$ref"))
beside=($(now "$fresh") $(now "$ref"))
alive=$(kill -0 "$isl" 2>/dev/null && echo yes || echo no)
answers=$(sort "$work/canvas-requests" | uniq -c | awk '{ printf "%s%s x %s", sep, $1, $2; sep = ", " }')
if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"; cp "$work/readings" "$work/out.log" "$work/fresh.log" "$work/probe" "$work/probe.fresh" "$KEEP/"
  # Both islands' mappings, to see where the day's memory is.
  cp "/proc/$isl/smaps" "$KEEP/smaps.day" 2>/dev/null || true
  cp "/proc/$fresh/smaps" "$KEEP/smaps.fresh" 2>/dev/null || true
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a !~ /^[0-9.]+$/ || b !~ /^[0-9.]+$/ || b == 0) print "n/a"; else printf "%.2f", a / b }'; }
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
echo "renderer: $QT_QUICK_BACKEND   day: $((day_s / 60)) min, $rounds rounds, $restarts restarts of the peers, $missed controls not found   settings closed: $closed   island alive: $alive   fresh island opened Home: $fresh_homed"
echo "Canvas answers: ${answers:-none}"
printf '%-26s %8s %8s %8s %8s %8s %7s\n' moment "isl RSS" "isl PSS" "isl anon" "ref RSS" "ref PSS" "RSS x"
row "at rest" rest
row "after Home" after_home
row "after the day + ${rest_s} s" after_day
row "fresh island after Home" beside
echo "growth after the first $warm_min min, MB/h: RSS $(slope 2)  PSS $(slope 3)  anonymous $(slope 4) (target RSS <= 2)"
echo "after the day / after Home: RSS $(ratio "${after_day[0]}" "${after_home[0]}")  PSS $(ratio "${after_day[1]}" "${after_home[1]}")"
echo "after the day / fresh island after Home: RSS $(ratio "${after_day[0]}" "${beside[0]}") (target <= 1.15)  PSS $(ratio "${after_day[1]}" "${beside[1]}") (target <= 1.3)  anonymous $(ratio "${after_day[2]}" "${beside[2]}")"
