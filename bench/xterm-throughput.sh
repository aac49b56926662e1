#!/bin/sh
# Times xterm (80x24) showing the terminal benchmark's generated 100 MB of output under a private Xvfb
# display, to set beside the benchmark's own model-and-painter figure from the same machine.
#   bench/xterm-throughput.sh build-release/bench/tarvo-terminal-bench
set -eu
bench=${1:?usage: xterm-throughput.sh path/to/tarvo-terminal-bench}
command -v xterm >/dev/null || { echo "xterm is not installed" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
folder=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$folder"' EXIT
"$bench" --write-stream="$folder/stream"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$folder/display" ]; do
  kill -0 "$xvfb" || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=":$(cat "$folder/display")"
bytes=$(stat -c %s "$folder/stream")
start=$(date +%s.%N)
DISPLAY=$display xterm -geometry 80x24 -e cat "$folder/stream"
end=$(date +%s.%N)
echo "$bytes $start $end" | awk '{ s = $3 - $2; printf "xterm: %.2f s, %.1f MB/s\n", s, $1 / 1e6 / s }'
