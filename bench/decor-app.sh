#!/usr/bin/env bash
# What each decoration drawn in code costs the whole application: the release tessaline runs
# with its presenter on a virtual X display (Xvfb, started here when DISPLAY is unset), on the
# manual clock, the cat on the stage and the default theme, once with no decoration and once
# with the decoration, in alternating pairs (the machine may be shared: a slow spell then hits
# both runs of a pair). Each run is timed from outside with /usr/bin/time (user + system of the
# whole process). Every kind is run for SECONDS and for 1 s of media time, so the launch
# (engine build, decoration build) is taken off and the figure is processor time per second of
# media time, as a share of one core.
#
# Prints one line per pair and, per decoration, the medians: none, with the decoration, and the
# extra (the pair's difference, median over the pairs), and the load average before and after.
#
# usage: bench/decor-app.sh [-p PAIRS] [-s SECONDS] [-b TESSALINE] [KIND ...]
#   KIND: neon cables plasma scanner pixels (default: all five)
#   defaults: 5 pairs, 31 s, build/release/app/tessaline
set -euo pipefail
cd "$(dirname "$0")/.."

pairs=5
seconds=31
bin=build/release/app/tessaline
while getopts "p:s:b:" opt; do
  case $opt in
    p) pairs=$OPTARG ;;
    s) seconds=$OPTARG ;;
    b) bin=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(neon cables plasma scanner pixels)
[ -x "$bin" ] || { echo "decor-app: no executable at $bin (build the release preset)" >&2; exit 1; }
bin=$(realpath "$bin")

work=$(mktemp -d /tmp/decor-app.XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    sleep 1
    if kill -0 "$xvfb_pid" 2>/dev/null; then export DISPLAY=":$n"; break; fi
    xvfb_pid=
  done
  [ -n "${DISPLAY:-}" ] || { echo "decor-app: could not start Xvfb" >&2; exit 1; }
fi

# A home whose settings choose the cat and `decor`, the welcome already seen.
home_for() {
  local decor=$1 home=$work/home-$1
  mkdir -p "$home/Library/Preferences"
  python3 - "$home/Library/Preferences/dev.quorvel.tessaline.plist" "$decor" <<'EOF'
import plistlib, sys
with open(sys.argv[1], "wb") as f:
    plistlib.dump({"welcomeDone": True, "pet": "cat", "decor": sys.argv[2]}, f,
                  fmt=plistlib.FMT_BINARY)
EOF
  echo "$home"
}

# Processor seconds (user + system) of one run of `decor` for `secs` of media time.
cpu_of() {
  local decor=$1 secs=$2 run=$work/run
  rm -rf "$run"
  cp -r "$(home_for "$decor")" "$run"
  TESSALINE_HOME=$run /usr/bin/time -f "%U %S" -o "$work/time" \
    "$bin" --clock manual --seconds "$secs" >/dev/null 2>&1 ||
    { echo "decor-app: tessaline failed ($decor, $secs s)" >&2; exit 1; }
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
share() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.2f", (a - b) / (s - 1) * 100 }'; }

echo "decor-app: $bin, $pairs pairs, $seconds s, DISPLAY=$DISPLAY, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-8s %5s %8s %8s %8s\n" kind pair none with extra
for kind in "${kinds[@]}"; do
  : >"$work/none" ; : >"$work/with" ; : >"$work/extra"
  for pair in $(seq "$pairs"); do
    n=$(share "$(cpu_of none "$seconds")" "$(cpu_of none 1)")
    d=$(share "$(cpu_of "$kind" "$seconds")" "$(cpu_of "$kind" 1)")
    e=$(awk -v a="$d" -v b="$n" 'BEGIN { printf "%.2f", a - b }')
    echo "$n" >>"$work/none"; echo "$d" >>"$work/with"; echo "$e" >>"$work/extra"
    printf "%-8s %5s %8s %8s %8s\n" "$kind" "$pair" "$n" "$d" "$e"
  done
  printf "%-8s %5s %8s %8s %8s   (medians, %% of one core; load %s)\n" "$kind" all \
    "$(median <"$work/none")" "$(median <"$work/with")" "$(median <"$work/extra")" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
done
