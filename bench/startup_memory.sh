#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process start-up benchmark: starts the program as a user does, with a fresh
# user folder, and measures from outside
#   - the time until its first window is mapped on the display,
#   - its resident (RSS) and proportional (PSS) memory once it has settled,
# with an audio output (a PulseAudio server of its own with a null sink) and with none.
# The same is measured for the smallest Qt Widgets window with a menu bar (the floor,
# built here) and, when it is installed, for GNU Solfege as a peer. Runs are taken in
# turns (A B C A B C ...) so every program sees the same load; medians are printed with
# the ratios against the floor and the peer, then one summary line for each program.
#
#   bench/startup_memory.sh [-n RUNS] [-s SETTLE_SECONDS] [-o TSV] [LABEL=PROGRAM ...]
#
# Without programs it measures build/bin/clavenote of this checkout. Give several
# LABEL=PROGRAM pairs to compare builds (for example before=/path/a after=/path/b).
# Without DISPLAY set it starts Xvfb (1024x768, no window manager) on :$BENCH_DISPLAY
# (default 90). Needs: Xvfb, pulseaudio, a C compiler and Qt 6's development files.
set -euo pipefail

runs=5
settle=8
tsv=""
while getopts "n:s:o:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    s) settle=$OPTARG ;;
    o) tsv=$OPTARG ;;
    *) sed -n '3,18p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

top=$(cd "$(dirname "$0")/.." && pwd)
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("clavenote=$top/build/bin/clavenote")
for p in "${programs[@]}"; do
  exe=${p#*=}
  if [ ! -x "$exe" ]; then
    echo "startup_memory: $exe is not an executable program" >&2
    exit 2
  fi
done

work=$(mktemp -d /tmp/clavenote-startup.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The watcher and the floor window, built for this run.
cc -O2 -o "$work/map_watch" "$top/bench/tools/map_watch.c" -lX11
# shellcheck disable=SC2046
c++ -O2 -fPIC -std=c++17 -o "$work/qt_floor" "$top/bench/tools/qt_floor.cpp" $(pkg-config --cflags --libs Qt6Widgets)
programs+=("qt-floor=$work/qt_floor")
peer=""
if command -v solfege >/dev/null; then
  peer=solfege
  programs+=("solfege=$(command -v solfege)")
else
  echo "GNU Solfege is not installed (Debian package solfege): no peer to compare with." >&2
fi

if [ -z "${DISPLAY:-}" ]; then
  display=:${BENCH_DISPLAY:-90}
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

# A PulseAudio server of the benchmark's own with one null sink.
pulse_dir=$work/pulse
mkdir -p "$pulse_dir"
XDG_RUNTIME_DIR=$pulse_dir HOME=$pulse_dir pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
  -L "module-null-sink sink_name=bench" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$pulse_dir/native" ] && break; sleep 0.1; done
[ -S "$pulse_dir/native" ] || { echo "startup_memory: the PulseAudio null sink did not start" >&2; exit 1; }

results=$work/results.tsv
: >"$results"
measure() {  # label audio(yes|no) program
  local label=$1 audio=$2 exe=$3 home
  home=$(mktemp -d "$work/home.XXXXXX")
  local server=unix:$work/no-such-server
  [ "$audio" = yes ] && server=unix:$pulse_dir/native
  local line
  line=$(env -u SESSION_MANAGER HOME="$home" XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/.config" \
    CLAVENOTE_HOME="$home/clavenote" PULSE_SERVER="$server" JACK_NO_START_SERVER=1 \
    "$work/map_watch" "$settle" 30 -- "$exe" 2>/dev/null | tail -n 1)
  rm -rf "$home"
  local map rss pss
  map=$(sed -n 's/.*map_ms=\([-0-9.]*\).*/\1/p' <<<"$line")
  rss=$(sed -n 's/.*rss_kb=\([-0-9]*\).*/\1/p' <<<"$line")
  pss=$(sed -n 's/.*pss_kb=\([-0-9]*\).*/\1/p' <<<"$line")
  printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$audio" "${map:--1}" "${rss:--1}" "${pss:--1}" >>"$results"
  printf '  %-12s audio=%-3s first window %7s ms  RSS %7s kB  PSS %7s kB\n' "$label" "$audio" "$map" "$rss" "$pss" >&2
}

echo "Runs: $runs of each, memory read ${settle} s after start, display $DISPLAY" >&2
for run in $(seq "$runs"); do
  echo "run $run" >&2
  for audio in yes no; do
    for p in "${programs[@]}"; do measure "${p%%=*}" "$audio" "${p#*=}"; done
  done
done
[ -n "$tsv" ] && cp "$results" "$tsv"

python3 - "$results" "$peer" <<'EOF'
import statistics, sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
peer = sys.argv[2]
med = {}
for label, audio, *values in rows:
    med.setdefault((label, audio), []).append([float(v) for v in values])
def median(label, audio, i):
    vals = [v[i] for v in med.get((label, audio), []) if v[i] >= 0]
    return statistics.median(vals) if vals else float("nan")
labels = list(dict.fromkeys(r[0] for r in rows))
print("| program | audio | first window ms | RSS MB | PSS MB | window / floor | window / peer | RSS - floor MB | RSS / peer | PSS / peer |")
print("|---|---|---|---|---|---|---|---|---|---|")
for audio in ("yes", "no"):
    f_map, f_rss = median("qt-floor", audio, 0), median("qt-floor", audio, 1)
    p_map, p_rss, p_pss = (median(peer, audio, i) for i in range(3)) if peer else (float("nan"),) * 3
    for label in labels:
        m, r, p = (median(label, audio, i) for i in range(3))
        print(f"| {label} | {audio} | {m:.0f} | {r/1024:.1f} | {p/1024:.1f} | {m/f_map:.2f} | {m/p_map:.2f} "
              f"| {(r-f_rss)/1024:+.1f} | {r/p_rss:.2f} | {p/p_pss:.2f} |")

# One line for each program measured: its first window against the peer's (the
# slower of the two runs, with and without audio) and its memory above the floor.
print()
measured = [l for l in labels if l not in ("qt-floor", peer)]
for label in measured:
    if peer:
        window = max(median(label, a, 0) / median(peer, a, 0) for a in ("yes", "no"))
        first = f"first window {window:.2f} of Solfege's"
    else:
        first = "first window not compared (no Solfege)"
    above = {a: (median(label, a, 1) - median("qt-floor", a, 1)) / 1024 for a in ("yes", "no")}
    name = f" ({label})" if len(measured) > 1 else ""
    print(f"summary{name}: {first}; without audio {above['no']:.1f} MB above the floor (RSS), "
          f"with audio {above['yes']:.1f} MB above")
EOF
