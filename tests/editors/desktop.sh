# Shared by the editor tests (sourced): a private Xvfb, a program started in
# a process group of its own so that it and its helpers can be stopped
# together, waiting for its window and for lines in its log, clicks at
# window coordinates, and a screenshot.

work=$(mktemp -d)
xvfb_pid=""
program_group=""

problem() {
  echo "FAILED: $*" >&2
  exit 1
}

stop_everything() {
  if [ -n "$program_group" ]; then
    kill -TERM -- "-$program_group" 2>/dev/null || true
    # Editors may stop to ask about unsaved changes; they get a few seconds.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 -- "-$program_group" 2>/dev/null || break
      sleep 0.5
    done
    kill -KILL -- "-$program_group" 2>/dev/null || true
    wait "$program_group" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_everything EXIT

# Xvfb picks a free display itself (-displayfd) and says which.
start_xvfb() {
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp +extension GLX \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local display=""
  read -r -t 30 display <"$work/display" || true
  [ -n "$display" ] || problem "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$display"
}

# start_program LOG COMMAND...: COMMAND in a new session (its own process group).
start_program() {
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  program_group=$!
}

# wait_for SECONDS DESCRIPTION COMMAND...: until COMMAND succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    kill -0 -- "-$program_group" 2>/dev/null || problem "the program ended while waiting for $what"
    [ "$SECONDS" -lt "$deadline" ] || problem "no $what after $seconds s"
    sleep 1
  done
}

# The visible top-level window whose title matches a pattern.
window_titled() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# Puts the window at the screen's top-left corner at the screen's size, so
# that the layout, and the points clicked, are the same on every run.
fill_screen() {
  xdotool windowmove "$1" 0 0 windowsize "$1" 1600 1000
}

click_at() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# click_until X Y SECONDS DESCRIPTION COMMAND...: clicks the point until
# COMMAND succeeds. A busy machine may still be laying out the window when the
# first click comes; clicking the same control again changes nothing more.
click_until() {
  local x=$1 y=$2 seconds=$3 what=$4
  shift 4
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    kill -0 -- "-$program_group" 2>/dev/null || problem "the program ended while waiting for $what"
    [ "$SECONDS" -lt "$deadline" ] || problem "no $what after $seconds s of clicking at $x,$y"
    click_at "$x" "$y"
    sleep 3
  done
}

screenshot() {
  ffmpeg -v error -y -f x11grab -video_size 1600x1000 -i "$DISPLAY" -frames:v 1 "$1" ||
    problem "no screenshot"
}

# make_project FIXTURE: a home and runtime folder for the editor, a short
# 640x360 clip, and the saved project (tests/editors/projects/) with its
# placeholders filled in for this run, as $work/<the fixture's name>.
make_project() {
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  ffmpeg -v error -f lavfi -i testsrc2=size=640x360:rate=25 -frames:v 50 -c:v ffv1 "$work/clip.mkv"
  sed -e "s|@ROOT@|$work|g" -e "s|@CLIP@|clip.mkv|g" -e "s|@WIDTH@|640|g" -e "s|@HEIGHT@|360|g" \
    "$1" >"$work/$(basename "$1")"
}
