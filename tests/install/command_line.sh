#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's command line, run as a user would from a terminal (no display needed
# for help and version): command_line.sh path/to/clavenote version
set -u
bin=$1
version=$2
failed=0
out=$(mktemp) err=$(mktemp)
# Qt warns on standard error without a runtime folder; give it one of its own.
runtime=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$runtime"' EXIT

# arguments | exit code | stream that must carry the text | text it must contain
cases=(
  "--help|0|out|Usage: clavenote"
  "-h|0|out|--version"
  "--version|0|out|clavenote $version"
  "-v|0|out|clavenote $version"
  "--frobnicate|2|err|clavenote: Unknown option 'frobnicate'"
  "-x|2|err|clavenote: Unknown option 'x'"
  "lesson.txt|2|err|unexpected argument 'lesson.txt'"
  "--help extra|2|err|unexpected argument 'extra'"
  "-platform offscreen --version|0|out|clavenote $version"
  "-platform offscreen --bogus|2|err|clavenote: Unknown option 'bogus'"
)
for row in "${cases[@]}"; do
  IFS='|' read -r args want_code stream want_text <<<"$row"
  # No display at all: help and refusals must not need one.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" \
    timeout 60 "$bin" $args >"$out" 2>"$err"
  code=$?
  if [ "$stream" = out ]; then shown=$out; quiet=$err; else shown=$err; quiet=$out; fi
  problem=""
  [ "$code" = "$want_code" ] || problem="exit code $code, expected $want_code"
  grep -qF -- "$want_text" "$shown" || problem="$problem; '$want_text' missing from std$stream"
  [ -s "$quiet" ] && problem="$problem; unexpected output on the other stream: $(head -c 200 "$quiet")"
  if [ "$code" = 2 ] && [ "$(wc -l <"$err")" != 1 ]; then problem="$problem; the refusal is not one line"; fi
  if [ -n "$problem" ]; then
    echo "FAIL: clavenote $args: $problem"
    failed=1
  else
    echo "ok: clavenote $args"
  fi
done
exit $failed
