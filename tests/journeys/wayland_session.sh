#!/usr/bin/env bash
# Runs a journey in a Wayland session, as GNOME's and KDE's are: the real
# compositor (mutter or KWin) on a screen of its own without a display, its
# Xwayland for the program, and the journey's hands going in through the
# compositor's seat (PAVLET_HANDS_SEAT), so that the pointer moves by
# relative motion as a mouse moves it. Everything runs in a mount and
# network namespace of its own with a private /tmp, so that the X display
# numbers taken (the compositor's Xwayland takes the lowest free one) are
# nobody else's. Everything started here is stopped on the way out.
# Usage: wayland_session.sh mutter|kwin program [arguments]
set -uo pipefail
if [ "${PAVLET_IN_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || userns=--map-root-user
  PAVLET_IN_NAMESPACE=1 exec unshare ${userns:-} --mount --net --propagation private -- "$0" "$@"
fi
compositor="$1"; shift
mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 1
mkdir -m 1777 /tmp/.X11-unix
ip link set lo up 2>/dev/null
. "$(dirname "$0")/session-common.sh"
# The caller's folders may have been in the /tmp left outside.
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" TMPDIR=/tmp
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DISPLAY XAUTHORITY
sessionBus

case "$compositor" in
  mutter)
    mutter --headless --virtual-monitor 1280x800 --wayland --wayland-display pavlet-wayland \
      >"$work/compositor.log" 2>&1 &
    pids+=($!) ;;
  kwin)
    # Debian's binary carries a file capability that some containers refuse
    # to run; a copy has none. Without --no-lockscreen the locker takes the
    # input after some minutes.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --xwayland --no-lockscreen \
      --socket pavlet-wayland --width 1280 --height 800 >"$work/compositor.log" 2>&1 &
    pids+=($!) ;;
  *) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac

# The compositor's Xwayland is the lowest X display (mutter keeps the next
# for its own services).
inner=""
for _ in $(seq 600); do
  inner=""
  for s in /tmp/.X11-unix/X*; do
    [ -e "$s" ] && [ -z "$inner" ] && inner=":${s##*/X}"
  done
  # Mutter and KWin let in only those who hold their cookie.
  for a in "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* "$XDG_RUNTIME_DIR"/xauth_*; do
    [ -e "$a" ] && export XAUTHORITY="$a"
  done
  [ -n "$inner" ] && [ -S "$XDG_RUNTIME_DIR/pavlet-wayland" ] && DISPLAY="$inner" xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
if [ -z "$inner" ] || ! DISPLAY="$inner" xprop -root >/dev/null 2>&1; then
  echo "$compositor gave no Xwayland display" >&2
  dumplogs
  exit 1
fi
export DISPLAY="$inner" WAYLAND_DISPLAY=pavlet-wayland PAVLET_HANDS_SEAT="$compositor"
"$@"
rc=$?
[ "$rc" = 0 ] || dumplogs
exit "$rc"
