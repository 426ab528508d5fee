#!/usr/bin/env bash
# The window front end as a user meets it, timed under Xvfb:
#   1. from process start to the first presented splash frame (goal: <= 300 ms),
#   2. CPU used while the program waits at its menu for 10 s (goal: <= 1 % of a core),
#   3. from a key press to the frame that shows it (goal: one frame, 1/70 s).
# Usage: bench/window_e2e.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail

build=${1:-build-bench}
binary=$build/ombrith
runs=${WINDOW_BENCH_RUNS:-7}
idle_seconds=${WINDOW_BENCH_IDLE_SECONDS:-10}

if [ ! -x "$binary" ] || [ ! -f "$build/ombrith-window.so" ]; then
  echo "window_e2e: no window front end in $build; skipped"
  exit 0
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_e2e: $tool is missing (scripts/install-deps); skipped"; exit 0; }
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of our own, on the first free display; it names it when ready.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -ac -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "window_e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# A home of its own: the window keeps its size in the settings file there,
# never in the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

now_ns() { date +%s%N; }

# Waits until the log has a line matching the pattern after line $2; prints it.
wait_for_line() {
  local pattern=$1 after=${2:-0} line
  for _ in $(seq 400); do
    line=$(tail -n +"$((after + 1))" "$work/log" 2>/dev/null | grep -m1 -E "$pattern" || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.025
  done
  echo "window_e2e: timed out waiting for '$pattern'" >&2
  return 1
}

start_program() {
  rm -f "$work/log"
  OMBRITH_PRESENT_LOG="$work/log" "$binary" --ui window >/dev/null 2>"$work/err" &
  program_pid=$!
}

stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# 1. Start to the first presented splash frame.
starts=()
for _ in $(seq "$runs"); do
  t0=$(now_ns)
  start_program
  t1=$(wait_for_line "present text" | cut -d' ' -f1)
  starts+=($(((t1 - t0) / 1000)))
  stop_program
done
renderer=$(grep -m1 renderer "$work/log" | cut -d' ' -f3- || true)
start_median=$(printf '%s\n' "${starts[@]}" | median)
start_max=$(printf '%s\n' "${starts[@]}" | sort -n | tail -1)
start_min=$(printf '%s\n' "${starts[@]}" | sort -n | head -1)

# 2. CPU at the menu: the whole process, every thread (audio included).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
start_program
wait_for_line "present text" >/dev/null
window=$(xdotool search --sync --onlyvisible --name '^Ombrith$' | head -1)
xdotool windowfocus --sync "$window"
lines=$(wc -l <"$work/log")
xdotool key space
wait_for_line "present text" "$lines" >/dev/null
sleep 1
c0=$(cpu_ns "$program_pid"); w0=$(now_ns)
sleep "$idle_seconds"
c1=$(cpu_ns "$program_pid"); w1=$(now_ns)
idle_percent=$(awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" 'BEGIN { printf "%.2f", 100 * c / w }')

# 3. Key to frame: Right moves the menu's highlight; each key is drawn anew.
latencies=()
outside=()
for _ in $(seq 20); do
  lines=$(wc -l <"$work/log")
  t0=$(now_ns)
  xdotool key Right
  key=$(wait_for_line "^[0-9]+ key" "$lines" | cut -d' ' -f1)
  keyline=$(grep -n -m1 "^$key key" "$work/log" | cut -d: -f1)
  frame=$(wait_for_line "present" "$keyline" | cut -d' ' -f1)
  latencies+=($(((frame - key) / 1000)))
  outside+=($(((frame - t0) / 1000)))
  sleep 0.1
done
stop_program
lat_median=$(printf '%s\n' "${latencies[@]}" | median)
lat_max=$(printf '%s\n' "${latencies[@]}" | sort -n | tail -1)
out_median=$(printf '%s\n' "${outside[@]}" | median)
out_max=$(printf '%s\n' "${outside[@]}" | sort -n | tail -1)

echo "window_e2e (Xvfb, renderer ${renderer:-unknown}):"
printf '  start to first splash frame: median %d.%03d ms (min %d.%03d, max %d.%03d, %d runs; goal <= 300 ms)\n' \
  $((start_median / 1000)) $((start_median % 1000)) $((start_min / 1000)) $((start_min % 1000)) \
  $((start_max / 1000)) $((start_max % 1000)) "$runs"
echo "  CPU waiting at the menu for ${idle_seconds} s: ${idle_percent} % of one core (goal <= 1 %)"
printf '  key event to presented frame: median %d.%03d ms, max %d.%03d ms (goal: one frame, 14.3 ms)\n' \
  $((lat_median / 1000)) $((lat_median % 1000)) $((lat_max / 1000)) $((lat_max % 1000))
printf '  xdotool key to presented frame (includes starting xdotool): median %d.%03d ms, max %d.%03d ms\n' \
  $((out_median / 1000)) $((out_median % 1000)) $((out_max / 1000)) $((out_max % 1000))
