# Sourced by the Windows scripts: a private Wine prefix for the Windows
# programs, kept in the same cache folder as the Windows Qt.
#   source scripts/windows_wine.sh; wine_prepare
if [ -n "${ZELM_WINDOWS_CACHE:-}" ]; then
  zelm_wine_cache=$ZELM_WINDOWS_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  zelm_wine_cache=/var/cache/zelm-ed
else
  zelm_wine_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zelm-ed
fi
export WINEPREFIX=${ZELM_WINEPREFIX:-$zelm_wine_cache/wine-prefix}
export WINEARCH=win64
# No 32-bit Wine here, and no Mono or Gecko to download: keep Wine quiet.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_prepare() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making a Wine prefix in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Debian's Wine does not find its own fonts without these links.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  for f in /usr/share/wine/fonts/*; do
    [ -e "$WINEPREFIX/drive_c/windows/Fonts/$(basename "$f")" ] || ln -s "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  # One server that stays up between the programs: a cold start per test
  # costs seconds, and a server that stops after an idle spell can refuse a
  # program that starts just then. wine_finish ends it. Its output goes
  # nowhere: a server holding a pipe open would keep the pipe's reader
  # waiting after the test is over.
  wineserver -p </dev/null >/dev/null 2>&1 || true  # already running is fine
  # The first program starts the prefix's services, which stay with the
  # server and keep whatever output they were given: here, nothing, so that
  # no later program's pipe is held open by them.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

wine_finish() {
  wineserver -k >/dev/null 2>&1 || true
}

# A virtual X display for the programs' windows, with a Wine server of its
# own started on it: the desktop process of a server started without one
# would show no window there. wine_xvfb_stop ends both.
wine_xvfb_start() {
  zelm_xvfb_display=:$((90 + RANDOM % 400))
  Xvfb "$zelm_xvfb_display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  zelm_xvfb_pid=$!
  export DISPLAY=$zelm_xvfb_display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  wine_finish
  wine_prepare >/dev/null
}

wine_xvfb_stop() {
  wine_finish
  [ -n "${zelm_xvfb_pid:-}" ] && kill "$zelm_xvfb_pid" 2>/dev/null || true
  zelm_xvfb_pid=
}

# Prints the id of the first visible window whose name matches NAME (a
# regular expression), waiting up to SECONDS (60 by default) for one to show;
# status 1 when none did.
wine_wait_window() {
  local name=$1 tries=$(( ${2:-60} * 2 )) window=
  for _ in $(seq "$tries"); do
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.5
  done
  return 1
}
