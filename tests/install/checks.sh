# Shared by the install and package tests: failures are counted and named,
# and a run of the installed program from a folder of its own.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ombrith-install-XXXXXX")
tmux_socket=ombrith-install-$$
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The program of a tree, run from an unrelated folder: render, a headless
# session, and the terminal module loaded in a tmux pane.
check_program_runs() {
  local binary=$1 where=$2
  local run=$scratch/run-$where
  mkdir -p "$run"
  (
    cd "$run" || exit 1
    "$binary" render --out landscape.png --heightmap map.csv
  ) && [ "$(head -c 4 "$run/landscape.png" | od -An -c | tr -d ' ')" = "211PNG" ] &&
    [ "$(wc -l <"$run/map.csv")" -eq 129 ] &&
    pass "$where: render draws from another folder" || fail "$where: render"

  local status=0
  (cd "$run" && "$binary" --ui headless --keys " gd" --frame-out frame.png --screen-out screen.txt 2>/dev/null) ||
    status=$?
  [ "$status" -eq 3 ] && [ "$(head -c 4 "$run/frame.png" | od -An -c | tr -d ' ')" = "211PNG" ] &&
    [ "$(wc -l <"$run/screen.txt")" -eq 25 ] &&
    pass "$where: a headless session" || fail "$where: headless session (status $status)"

  # The terminal front end, which lives in a module of the tree: its splash.
  tmux -L "$tmux_socket" -f /dev/null kill-server 2>/dev/null || true
  tmux -L "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 -c "$run" \
    "'$binary' --ui terminal --mute; echo status=\$?; sleep 30"
  local i shown=""
  # Up to 30 s: a loaded machine may start it slowly.
  for i in $(seq 1 300); do
    shown=$(tmux -L "$tmux_socket" capture-pane -p 2>/dev/null || true)
    case $shown in *"O M B R I T H"*) break ;; esac
    sleep 0.1
  done
  case $shown in
    *"O M B R I T H"*) pass "$where: the terminal front end shows its splash in tmux" ;;
    *) fail "$where: no splash in the terminal; the pane shows: $shown" ;;
  esac
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
}
