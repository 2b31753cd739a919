#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree, unpacks it into a temporary folder
# and starts the unpacked program to its title window with nothing but what the
# package holds; lintian must find nothing to warn about: package.sh build_dir version app_id
set -u
build=$1
version=$2
app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$work/out/clavenote_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }
echo "ok: $(basename "$deb"), $(du -h "$deb" | cut -f1)"

# Dependencies: the linked libraries (computed) and what is only opened at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libc6 libqt6widgets6 libqt6svg6 libfluidsynth3 libasound2 fluid-soundfont-gm libqt6sql6-sqlite \
  qt6-qpa-plugins fonts-liberation2 fonts-dejavu-core; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
root=$work/root/usr
desktop=share/applications/$app_id.desktop
metainfo=share/metainfo/$app_id.metainfo.xml
man=share/man/man1/clavenote.1.gz
for f in bin/clavenote $desktop $metainfo $man share/doc/clavenote/copyright share/doc/clavenote/changelog.gz \
  share/icons/hicolor/scalable/apps/clavenote.svg share/clavenote/pictures/piano.svg \
  share/clavenote/cntonlex.htm; do
  [ -s "$root/$f" ] || fail "the package lacks /usr/$f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/clavenote.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon ${size}x${size}: $(file "$png")"
done
ls "$root"/share/clavenote/*.mid >/dev/null 2>&1 || fail "the package lacks the songs"
plugins=$(dirname "$(find "$root/lib" -name libclavenote_midi.so -print -quit 2>/dev/null)")
[ -f "$plugins/libclavenote_progress.so" ] || fail "the package lacks the plug-ins"
if readelf -d "$root/bin/clavenote" "$plugins"/*.so | grep -qE "RPATH|RUNPATH"; then
  fail "an installed file carries a library search path"
fi
bash "$(dirname "$0")/plugins.sh" "$root/bin/clavenote" "$plugins" || fail "the packaged plug-ins"
desktop-file-validate "$root/$desktop" || fail "desktop entry not valid"
# The metainfo file's own checks, and the menu entry it names is installed.
appstreamcli validate-tree --no-net --pedantic "$work/root" || fail "metainfo not valid"
warnings=$(zcat "$root/$man" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"
# The newest entry of the changelog and of the AppStream releases is this version.
zcat "$root/share/doc/clavenote/changelog.gz" >"$work/changelog" || fail "changelog not readable"
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "changelog not readable"
[ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, not $version"
grep -m1 "<release " "$root/$metainfo" | grep -qF "version=\"$version\"" ||
  fail "the metainfo's newest release is not $version"

# Debian's own checks of the package: no error and no warning.
# A sanitizer build is not one to ship: it lacks the hardening lintian asks for.
if ldd "$root/bin/clavenote" | grep -q libasan; then
  echo "lintian: not run on a sanitizer build"
else
  lintian --no-cfg "$deb" >"$work/lintian.log" 2>&1
  cat "$work/lintian.log"
  ! grep -qE '^[EW]: ' "$work/lintian.log" || fail "lintian found errors or warnings"
  echo "ok: lintian"
fi

# The unpacked program, started from elsewhere with a fresh user folder and no hint
# where the build tree is, reaches its title window and ends cleanly.
mkdir -p "$work/home"
cd "$work" || exit 1
env -u CLAVENOTE_DATA_DIR -u CLAVENOTE_SOUNDFONT -u CLAVENOTE_PLUGIN_DIR CLAVENOTE_HOME="$work/home" \
  CLAVENOTE_EXIT_AFTER_TITLE=1 QT_QPA_PLATFORM=offscreen \
  timeout 120 "$root/bin/clavenote" >"$work/run.log" 2>&1
code=$?
cat "$work/run.log"
[ "$code" = 0 ] || fail "the unpacked program ended with $code before or instead of its title window"
"$root/bin/clavenote" --version | grep -qx "clavenote $version" || fail "--version of the unpacked program"
echo "ok: the unpacked program reached its title window"

# It finds its MIDI plug-in: the keyboard's status line (on or off) names no
# missing plug-in. The line comes once the title window is up.
mkdir -p "$work/home2"
env -u CLAVENOTE_DATA_DIR -u CLAVENOTE_PLUGIN_DIR CLAVENOTE_HOME="$work/home2" QT_QPA_PLATFORM=offscreen \
  "$root/bin/clavenote" >"$work/midi.log" 2>&1 &
pid=$!
for _ in $(seq 300); do
  grep -q "MIDI keyboard:" "$work/midi.log" && break
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
line=$(grep "MIDI keyboard:" "$work/midi.log")
[ -n "$line" ] || { cat "$work/midi.log"; fail "the unpacked program said nothing of the MIDI keyboard"; }
grep -q "plug-in" <<<"$line" && fail "the unpacked program: $line"
echo "ok: the unpacked program found its plug-ins ($line)"
