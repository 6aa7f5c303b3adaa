# Sourced by the screenshot tests: a private X display under Xvfb and the checks every run
# shares. xvfb_scratch gives a scratch folder `work` that goes at exit with the display, the
# program whose pid is in `app_pid` and, when wine.sh is sourced, Wine's programs; a caller
# that keeps its own folder sets `work` before calling xvfb_start, and calls xvfb_stop from its
# exit trap.

# Exits 77 (skipped) when one of the named tools is missing.
xvfb_require() {
  local tool
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
  done
}

xvfb_pid=""

# Starts Xvfb on the first free display between $1 and $2 (no lock file, no socket) and
# exports DISPLAY. Each test uses its own range, so that parallel runs never share a display.
# The server is kept as it is when its last client leaves: a program started while it reset
# could not open the display, and the tests start one program after another. With "reset" as
# $3 it resets: under a kept server, keys no longer reach a Wine desktop started after another
# one has gone.
xvfb_start() {
  local n keep=-noreset
  [ "${3:-}" = reset ] && keep=""
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp ${keep:+"$keep"} >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    xvfb_pid=""
  done
  return 1
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

app_pid=""
xvfb_scratch() {
  work=$(mktemp -d)
  trap xvfb_cleanup EXIT
}
xvfb_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  if declare -F wine_stop >/dev/null; then wine_stop; fi
  xvfb_stop
  rm -rf "$work"
}

# Waits up to 30 s (a busy machine is slow to map a window) for a shown window whose title
# matches the pattern $1 (a glob: without * it is the whole title); prints its id. xdotool's
# own name search does not match accented letters, so the titles are compared here.
wait_window() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      # shellcheck disable=SC2053
      [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == $1 ]] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Waits up to $1 seconds for the program in app_pid to end; its exit status, or 124 when it
# still runs.
app_wait_end() {
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && return 124
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  return $code
}

# Whether a screenshot shows something: not one flat colour. Prints its deviation.
not_blank() {
  local sd
  sd=$(convert "$1" -format '%[fx:standard_deviation]' info:)
  echo "$(basename "$1"): standard deviation $sd"
  awk -v v="$sd" 'BEGIN { exit !(v > 0.01) }'
}
