#!/usr/bin/env bash
# make install into a staged tree (DESTDIR), then the tree as a user and the
# desktop's tools meet it: the program run from another folder, the desktop
# entry and the metadata validated, the manual page rendered with every
# option of --help in it, the bash completion completing options and values.
#
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/checks.sh"

stage=$scratch/stage
prefix=/usr/local
# cmake --install writes its manifest into the build tree: the user's own,
# from a real make install, is kept.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$scratch/user-manifest"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
cp "$manifest" "$scratch/manifest"
if [ -f "$scratch/user-manifest" ]; then cp "$scratch/user-manifest" "$manifest"; else rm -f "$manifest"; fi
root=$stage$prefix

app_id=$(basename "$(ls "$root"/share/applications/*.desktop)" .desktop)
expected=(
  bin/ombrith
  lib/ombrith/ombrith-window.so
  lib/ombrith/ombrith-terminal.so
  share/man/man6/ombrith.6
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/bash-completion/completions/ombrith
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3 * 256 + $4, $7 * 256 + $8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon ${size}x${size} is ${w}x${h}"
done
pass "installed files"

check_program_runs "$root/bin/ombrith" staged

out=$(desktop-file-validate "$root/share/applications/$app_id.desktop" 2>&1) && [ -z "$out" ] &&
  pass "desktop-file-validate reports nothing" || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --pedantic "$root/share/metainfo/$app_id.metainfo.xml" 2>&1)
status=$?
reports=$(printf '%s\n' "$out" | grep -v -e '^$' -e 'Validation was successful\.$')
[ "$status" -eq 0 ] && [ -z "$reports" ] && pass "appstreamcli validate reports nothing" ||
  fail "appstreamcli validate: $out"

# The desktop entry's command, as a desktop runs it, opens the window: on an
# X server of its own, with the staged bin/ first on the PATH.
command=$(sed -n 's/^Exec=//p' "$root/share/applications/$app_id.desktop")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for i in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=:$(head -1 "$scratch/display")
mkdir -p "$scratch/home"
env PATH="$root/bin:$PATH" DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$scratch/home" \
  XDG_CONFIG_HOME="$scratch/home/.config" \
  sh -c "exec $command" >/dev/null 2>"$scratch/desktop.err" &
program=$!
window=""
for i in $(seq 1 300); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Ombrith$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] && pass "the desktop entry's command ($command) opens the window" ||
  fail "no window from the desktop entry's $command: $(cat "$scratch/desktop.err")"
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null

# The manual page: rendered without a warning, and every option the help
# lists is in it.
page=$root/share/man/man6/ombrith.6
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] && pass "man renders the page without warnings" || fail "man warnings: $warnings"
text=$(LC_ALL=C MANWIDTH=200 man -l -P cat "$page" 2>/dev/null | sed 's/.\x08//g')
case $text in *"EXIT STATUS"*"KEYS"* | *"KEYS"*"EXIT STATUS"*) ;; *) fail "the page lacks its hand-written sections" ;; esac
missing=()
for help in "" render; do
  for option in $("$root/bin/ombrith" $help --help | grep -o -E '^  (-[a-z],)?--[a-z-]+' | sed 's/.*--/--/'); do
    grep -q -e "$option" <<<"$text" || missing+=("$help $option")
  done
done
[ ${#missing[@]} -eq 0 ] && pass "every option of --help is in the manual page" ||
  fail "options missing from the manual page: ${missing[*]}"

# The completion, loaded as bash-completion loads it for the command.
completion=$(
  PATH=$root/bin:$PATH XDG_DATA_DIRS=$root/share:/usr/share bash --norc --noprofile -c '
    . /usr/share/bash-completion/bash_completion
    __load_completion ombrith || echo "not loaded"
    complete() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _ombrith; echo "${COMPREPLY[*]}"; }
    complete ombrith render --rou
    complete ombrith render --roughness ""
    complete ombrith --ui ""
    complete ombrith re
  ' 2>&1)
expected_completion=$'--roughness\nsmooth normal rough\nauto window terminal headless\nrender'
[ "$completion" = "$expected_completion" ] && pass "bash completes --rou to --roughness, then its values" ||
  fail "bash completion gave: $completion"

# And typed, with Tab, in an interactive bash.
tmux -L "$tmux_socket" -f /dev/null new-session -d -x 100 -y 10 \
  "env PATH='$root/bin:$PATH' XDG_DATA_DIRS='$root/share:/usr/share' PS1='$ ' INPUTRC=/dev/null bash --norc --noprofile"
tmux -L "$tmux_socket" send-keys ". /usr/share/bash-completion/bash_completion" Enter "clear" Enter
sleep 0.5
tmux -L "$tmux_socket" send-keys "ombrith render --rou" Tab
for i in $(seq 1 50); do
  line=$(tmux -L "$tmux_socket" capture-pane -p | grep -F 'ombrith render' | tail -1)
  [[ $line == *"--roughness" ]] && break
  sleep 0.1
done
[[ $line == *"ombrith render --roughness" ]] && pass "Tab completes --roughness in bash" ||
  fail "Tab in bash shows: $line"
tmux -L "$tmux_socket" send-keys Tab Tab
for i in $(seq 1 50); do
  shown=$(tmux -L "$tmux_socket" capture-pane -p)
  [[ $shown == *normal*rough*smooth* ]] && break
  sleep 0.1
done
[[ $shown == *normal*rough*smooth* ]] && pass "Tab Tab lists the roughness values" || fail "Tab Tab shows: $shown"
tmux -L "$tmux_socket" kill-server 2>/dev/null

# And make uninstall's script takes it all away again, from a manifest of
# whole paths as make install keeps one.
sed "s|^|$stage|" "$scratch/manifest" >"$scratch/staged-manifest"
cmake -DMANIFEST="$scratch/staged-manifest" -P "$(dirname "$0")/../../packaging/uninstall.cmake" >/dev/null
left=$(find "$stage" -type f)
[ -z "$left" ] && pass "uninstall removes every installed file" || fail "left after uninstall: $left"

finish
