#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The microphone with real parts: a PulseAudio server of the test's own whose only
# sink is a null sink (its monitor is the default source), the capture plug-in
# recording it, and rendered piano notes played into the sink by a second client.
# Middle C (asked) is heard as 60, the E after it as 64, and nothing else.
#   null_sink.sh <capture_probe> <plug-in> <rendered test_notes.wav>
set -u
probe=$1 plugin=$2 notes=$3
command -v pulseaudio >/dev/null && command -v paplay >/dev/null || { echo "pulseaudio or paplay missing"; exit 77; }
dir=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
export XDG_RUNTIME_DIR=$dir HOME=$dir PULSE_SERVER=unix:$dir/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  -L "module-null-sink sink_name=clavenote_listen" >"$dir/pulse.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -S "$dir/native" ] && break; sleep 0.05; done
pactl set-default-source clavenote_listen.monitor || { cat "$dir/pulse.log"; exit 1; }
# Middle C and the E after it, cut from the rendered notes (seconds 8 to 10), after half a second of silence.
python3 - "$notes" "$dir/c_e.wav" <<'PY'
import sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate(); w.setpos(8 * rate); body = w.readframes(2 * rate)
o = wave.open(sys.argv[2], 'wb'); o.setnchannels(w.getnchannels()); o.setsampwidth(w.getsampwidth()); o.setframerate(rate)
o.writeframes(b'\0' * (w.getnchannels() * w.getsampwidth() * rate // 2) + body); o.close()
PY
"$probe" "$plugin" 60 5 >"$dir/heard.txt" &
probe_pid=$!
sleep 1
paplay -d clavenote_listen "$dir/c_e.wav"
wait $probe_pid
cat "$dir/heard.txt"
heard=$(grep '^heard' "$dir/heard.txt" | awk '{print $2}' | tr '\n' ' ')
[ "$heard" = "60 64 " ] || { echo "expected to hear 60 then 64, heard: $heard"; exit 1; }
grep -q '^system PulseAudio' "$dir/heard.txt" || exit 1
