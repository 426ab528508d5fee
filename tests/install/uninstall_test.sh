#!/usr/bin/env bash
# make install and make uninstall as a user runs them, with the tests' own
# staged installs and the package's between them: uninstall removes exactly
# what the last make install wrote, and the installed binary is stripped.
#
#   uninstall_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")
. "$(dirname "$0")/checks.sh"

# The user's own record of their last make install is kept.
record=$build/make-install-manifest.txt
[ -f "$record" ] && cp "$record" "$scratch/user-record"
restore() {
  if [ -f "$scratch/user-record" ]; then cp "$scratch/user-record" "$record"; else rm -f "$record"; fi
}

installed() { (cd "$1" && find . -type f -o -type l | sort); }

for destdir in "" "$scratch/destdir"; do
  prefix=$scratch/prefix
  root=$destdir$prefix
  make -s -C "$source_dir" install BUILD="$build" PREFIX="$prefix" DESTDIR="$destdir" >"$scratch/install.log" 2>&1 ||
    fail "make install DESTDIR=$destdir: $(tail -3 "$scratch/install.log")"
  files=$(installed "$root")
  [ -n "$files" ] || fail "make install DESTDIR=$destdir wrote nothing under $root"
  # What the tests and the package do with cmake's own manifest meanwhile.
  DESTDIR=$scratch/stage cmake --install "$build" --prefix "$scratch/staged" >/dev/null ||
    fail "a staged install"
  make -s -C "$source_dir" uninstall BUILD="$build" >"$scratch/uninstall.log" 2>&1 ||
    fail "make uninstall: $(tail -3 "$scratch/uninstall.log")"
  left=$(installed "$root")
  [ -z "$left" ] && pass "make uninstall (DESTDIR=$destdir) removed every file make install wrote" ||
    fail "make uninstall (DESTDIR=$destdir) left: $left"
  [ ! -e "$root/lib/ombrith" ] || fail "make uninstall left the modules' folder"
  [ -n "$(installed "$scratch/stage")" ] && pass "make uninstall left the staged install alone" ||
    fail "make uninstall removed the staged install"
  rm -rf "$scratch/stage" "$scratch/prefix" "$scratch/destdir"
done

# Stripped, as the package installs it: no debug information.
make -s -C "$source_dir" install BUILD="$build" PREFIX="$scratch/prefix" >/dev/null 2>&1
for binary in "$scratch/prefix/bin/ombrith" "$scratch/prefix"/lib/ombrith/*.so; do
  if readelf -S "$binary" 2>/dev/null | grep -q '\.debug_info'; then
    fail "$binary is installed with its debug information"
  else
    pass "$(basename "$binary") installed stripped ($(stat -c %s "$binary") bytes)"
  fi
done
check_program_runs "$scratch/prefix/bin/ombrith" stripped
make -s -C "$source_dir" uninstall BUILD="$build" >/dev/null 2>&1
restore
finish
