#!/usr/bin/env bash
# The Debian package as make deb builds it: lintian finds nothing to report,
# the program's dependencies leave the front ends' libraries to Recommends,
# and the tree unpacked with dpkg-deb runs where it stands.
#
#   package_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/checks.sh"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { fail "cpack: $(cat "$scratch/cpack.log")"; finish; }
version=$("$build/ombrith" --version | awk '{print $2}')
deb=$scratch/package/ombrith_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$scratch/package")"; finish; }
pass "built $(basename "$deb")"

# lintian tells root it should not be root, on standard error; its findings
# come on standard output.
report=$(lintian --fail-on error,warning "$deb" 2>/dev/null)
status=$?
[ "$status" -eq 0 ] && [ -z "$report" ] && pass "lintian reports nothing" || fail "lintian ($status): $report"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# The program itself needs only the C library: its PNG files go through
# libdeflate, linked in.
case $depends in
  *libc6*) ;;
  *) fail "Depends lacks the program's own libraries: $depends" ;;
esac
case $depends in
  *libpng* | *zlib* | *libdeflate*) fail "Depends asks for a library linked in: $depends" ;;
esac
case $depends in
  *sdl* | *ncurses* | *chafa* | *tinfo*) fail "Depends asks for a front end's library: $depends" ;;
esac
case $recommends in
  *libchafa*libncursesw6*libsdl2*) pass "Depends: $depends; Recommends: $recommends" ;;
  *) fail "Recommends lacks the front ends' libraries: $recommends" ;;
esac
contents=$(dpkg-deb -c "$deb")
for file in ./usr/share/doc/ombrith/copyright ./usr/share/doc/ombrith/changelog.gz ./usr/share/man/man6/ombrith.6.gz; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done

unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
latest=$(gzip -dc "$unpacked/usr/share/doc/ombrith/changelog.gz" | head -1)
case $latest in
  "ombrith ($version) "*) pass "the changelog's latest entry is $version" ;;
  *) fail "the changelog's latest entry is not $version: $latest" ;;
esac
check_program_runs "$unpacked/usr/bin/ombrith" unpacked

finish
