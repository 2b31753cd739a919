#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program and its plug-ins: plugins.sh path/to/clavenote plugin_folder
#  - the program itself loads none of the libraries its plug-ins bring (they are
#    opened only when the MIDI keyboard starts or the answer history is used);
#  - every plug-in is in the folder and binds, with every symbol resolved, inside
#    the program (the progress plug-in takes some of its functions from it).
set -u
bin=$1
folder=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

libraries=$(ldd "$bin") || { echo "FAIL: ldd $bin"; exit 1; }
for lib in libQt6Sql libQt6Charts libQt6OpenGL librtmidi libjack libasound; do
  if grep -q "$lib" <<<"$libraries"; then fail "the program loads $lib at start"; else echo "ok: no $lib at start"; fi
done

# A sanitizer build's runtime must be the first library loaded.
sanitizer=$(awk '/libasan\.so/ {print $3; exit}' <<<"$libraries")

for plugin in libclavenote_midi.so libclavenote_progress.so; do
  path=$folder/$plugin
  [ -f "$path" ] || { fail "$path is missing"; continue; }
  # Loaded before the program starts and bound at once: a symbol missing from the
  # program or from the plug-in's libraries ends the program at the start.
  out=$(timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" LD_PRELOAD="${sanitizer:+$sanitizer }$path" \
    LD_BIND_NOW=1 "$bin" --version 2>&1)
  code=$?
  if [ "$code" = 0 ] && grep -q "^clavenote " <<<"$out"; then
    echo "ok: $plugin binds inside the program"
  else
    fail "$plugin inside the program: exit code $code: $(head -c 300 <<<"$out")"
  fi
done
exit $failed
