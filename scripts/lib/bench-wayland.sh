#!/usr/bin/env bash
# The Wayland figures, side by side on one virtual X server (run under scripts/e2e-display.sh, which gives
# DISPLAY and BREVANDIL_X_SERVER_PID): the program's paced loop on X11; then, under weston (pixman) nested
# in that server, the program's paced loop and SDL's software renderer drawing the same lines, each counting
# weston and the X server with itself; the program again beside weston-simple-shm, for the compositor's pace;
# last weston-simple-shm alone, for what weston and the X server take a frame of the smallest client.
#
# Usage: bench-wayland.sh BENCH PEER SECONDS
set -euo pipefail
bench=$1 peer=$2 seconds=$3
here=$(cd "$(dirname "$0")/../.." && pwd)

BREVANDIL_BENCH_SERVER_PIDS=$BREVANDIL_X_SERVER_PID "$bench" --paced "$seconds" --label x11

runtime=$(mktemp -d "${TMPDIR:-/tmp}/brevandil-bench-wayland.XXXXXX")
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --socket=brevandil-bench --width=1024 --height=768 --idle-time=0 \
  >"$runtime/weston.log" 2>&1 </dev/null &
weston_pid=$!
trap 'kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 600); do [ -S "$runtime/brevandil-bench" ] && break; sleep 0.1; done
[ -S "$runtime/brevandil-bench" ] || { echo "bench-wayland.sh: weston did not start: $(tail -3 "$runtime/weston.log")" >&2; exit 1; }
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=brevandil-bench SDL_VIDEODRIVER=wayland
export BREVANDIL_BENCH_SERVER_PIDS="$weston_pid $BREVANDIL_X_SERVER_PID"
unset DISPLAY

"$bench" --paced "$seconds" --label wayland
# The pace beside weston-simple-shm (whose frames weston's processor time would count too): its frames
# from libwayland's log of its requests.
WAYLAND_DEBUG=client weston-simple-shm 2>"$runtime/simple-shm.log" >/dev/null </dev/null &
shm_pid=$!
"$bench" --paced "$seconds" --label wayland_beside_simple_shm | grep '^paced_fps_'
kill $shm_pid; wait $shm_pid 2>/dev/null || true
python3 - "$here" "$runtime/simple-shm.log" <<'PY'
import sys
sys.path[:0] = [sys.argv[1] + "/tests/displays", sys.argv[1] + "/tests/e2e"]
import wayland_frames
with open(sys.argv[2]) as log:
    print(f"weston_simple_shm_fps={wayland_frames.Frames(log.read()).rate(1.0):.2f}")
PY

"$peer" "$seconds" wayland

# Seconds of processor time the processes have taken, together.
processor_seconds() {
  local ticks total=0 pid
  ticks=$(getconf CLK_TCK)
  for pid in "$@"; do total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat"))); done
  awk -v t="$total" -v k="$ticks" 'BEGIN { printf "%.4f", t / k }'
}
WAYLAND_DEBUG=client weston-simple-shm 2>"$runtime/simple-shm-alone.log" >/dev/null </dev/null &
shm_pid=$!
sleep 1
before=$(processor_seconds $BREVANDIL_BENCH_SERVER_PIDS)
sleep "$seconds"
after=$(processor_seconds $BREVANDIL_BENCH_SERVER_PIDS)
kill $shm_pid; wait $shm_pid 2>/dev/null || true
python3 - "$here" "$runtime/simple-shm-alone.log" "$before" "$after" "$seconds" <<'PY'
import sys
sys.path[:0] = [sys.argv[1] + "/tests/displays", sys.argv[1] + "/tests/e2e"]
import wayland_frames
with open(sys.argv[2]) as log:
    frames = wayland_frames.Frames(log.read())
fps = frames.rate(1.0)
servers = float(sys.argv[4]) - float(sys.argv[3])
print(f"weston_simple_shm_alone_fps={fps:.2f}")
print(f"weston_simple_shm_server_ms_per_frame={1000 * servers / (fps * float(sys.argv[5])):.3f}")
PY
