#!/usr/bin/env bash
# The terminal front end as a user meets it, in a tmux pane of 80 x 25:
#   1. bytes sent to the terminal for one move along the menu bar (goal: at
#      most 200), and for whole screens: the first one, the menu back from the
#      picture, the picture itself (symbols in tmux's 256 colours);
#   2. CPU used while the program waits at its menu for 10 s (goal: at most
#      1 % of one core);
#   3. from process start to the splash on screen (goal: at most 100 ms).
# The bytes are what script(1) records between the program and tmux.
# Usage: bench/terminal_e2e.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail

build=${1:-build-bench}
binary=$(realpath "$build/ombrith" 2>/dev/null || true)
runs=${TERMINAL_BENCH_RUNS:-9}
idle_seconds=${TERMINAL_BENCH_IDLE_SECONDS:-10}

if [ -z "$binary" ] || [ ! -x "$binary" ] || [ ! -f "$build/ombrith-terminal.so" ]; then
  echo "terminal_e2e: no terminal front end in $build; skipped"
  exit 0
fi
for tool in tmux script; do
  command -v "$tool" >/dev/null || { echo "terminal_e2e: $tool is missing (scripts/install-deps); skipped"; exit 0; }
done

work=$(mktemp -d)
# Each part has a server of its own: a new server on the socket of one that
# is still shutting down would find it gone under it.
base_socket=ombrith-bench-$$
socket=$base_socket-bytes
t() { tmux -L "$socket" "$@"; }
cleanup() {
  for s in "$base_socket-bytes" "$base_socket-start"; do
    tmux -L "$s" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$s"
  done
  rm -rf "$work"
}
trap cleanup EXIT
# A home of its own: the user's settings file would change what is measured.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

now_ns() { date +%s%N; }
log_size() { stat -c %s "$work/out.log" 2>/dev/null || echo 0; }

# Waits until the pane's text matches the pattern (extended regex).
wait_for() {
  local pattern=$1
  for _ in $(seq 2000); do
    t capture-pane -p | grep -qE "$pattern" && return 0
    sleep 0.005
  done
  echo "terminal_e2e: timed out waiting for '$pattern'; the pane shows:" >&2
  t capture-pane -p >&2
  return 1
}

# Waits until the log has grown past $1 and then kept still for 300 ms;
# prints its size.
wait_for_output() {
  local before=$1 size last since
  for _ in $(seq 2000); do
    size=$(log_size)
    [ "$size" -gt "$before" ] && break
    sleep 0.005
  done
  last=$(log_size)
  since=$(now_ns)
  while [ $(( $(now_ns) - since )) -lt 300000000 ]; do
    sleep 0.02
    size=$(log_size)
    if [ "$size" != "$last" ]; then last=$size; since=$(now_ns); fi
  done
  echo "$last"
}

highlighted_column() {  # the first column (0-based) of the highlight in row 1
  t capture-pane -p -e -N | head -1 | python3 -c '
import re, sys
line = sys.stdin.read()
col, bg = 0, ""
for part in re.split(r"(\x1b\[[0-9;]*m)", line):
    if part.startswith("\x1b["):
        for p in part[2:-1].split(";"):
            if p.startswith("4") and len(p) == 2: bg = p
        continue
    for ch in part:
        if bg == "45":
            print(col); sys.exit()
        col += 1
print(-1)'
}

# --- bytes and idle CPU, with script(1) recording between tmux and the program
t -f /dev/null new-session -d -x 80 -y 25 \
  "script -q -f -c \"sh -c 'echo \\\$\\\$ > $work/pid; exec $binary --ui terminal --mute'\" $work/out.log; sleep 300"
wait_for 'Version'
header=$(head -1 "$work/out.log" | wc -c)
first=$(( $(wait_for_output 0) - header ))

t send-keys Space
wait_for '^ Generate  Display'
size=$(wait_for_output 0)

moves=()
for _ in 1 2 3 4 5 6; do
  before=$size
  column=$(highlighted_column)
  t send-keys Right
  for _ in $(seq 2000); do [ "$(highlighted_column)" != "$column" ] && break; sleep 0.005; done
  size=$(wait_for_output "$before")
  moves+=($(( size - before )))
done

# Idle at the menu: the CPU time the program used, from the kernel's count.
pid=$(cat "$work/pid")
cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }
cpu0=$(cpu_ns); wall0=$(now_ns)
sleep "$idle_seconds"
cpu1=$(cpu_ns); wall1=$(now_ns)

# The picture, and the menu drawn afresh when it is left.
t send-keys Home
wait_for_output "$size" >/dev/null
before=$(log_size)
t send-keys g
sleep 0.3
before=$(wait_for_output "$before")
t send-keys d
picture=$(( $(wait_for_output "$before") - before ))
before=$(log_size)
t send-keys Escape
wait_for '^ Generate  Display'
menu_back=$(( $(wait_for_output "$before") - before ))
t kill-server

# --- start to splash, without script in between, sound and all
socket=$base_socket-start
t -f /dev/null new-session -d -x 80 -y 25 "sleep 300"
times=()
for _ in $(seq "$runs"); do
  t respawn-pane -k "sleep 300"
  start=$(now_ns)
  t respawn-pane -k "exec $binary --ui terminal"
  wait_for 'O M B R I T H'
  times+=($(( ($(now_ns) - start) / 1000 )))
done
t kill-server

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
max() { printf '%s\n' "$@" | sort -n | tail -1; }
min() { printf '%s\n' "$@" | sort -n | head -1; }

cpu_percent=$(awk -v c=$((cpu1 - cpu0)) -v w=$((wall1 - wall0)) 'BEGIN {printf "%.3f", 100 * c / w}')
echo "terminal_e2e: one move along the menu bar: $(median "${moves[@]}") bytes (moves: ${moves[*]}; goal <= 200)"
echo "terminal_e2e: whole screens: the first $first bytes, the menu back from the picture $menu_back bytes, the picture $picture bytes"
echo "terminal_e2e: CPU waiting at the menu for ${idle_seconds} s: ${cpu_percent} % of a core (goal <= 1 %)"
echo "terminal_e2e: start to splash in tmux: median $(( $(median "${times[@]}") / 1000 )) ms, min $(( $(min "${times[@]}") / 1000 )) ms, max $(( $(max "${times[@]}") / 1000 )) ms over $runs runs (goal <= 100 ms)"
