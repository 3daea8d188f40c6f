#!/usr/bin/env bash
# Builds (Release, incremental) and runs the game. Opens a window when a display is available, or
# off screen when SDL_VIDEODRIVER=offscreen is set or --screenshot is given (SDL's offscreen
# driver with software GL: no X server needed); otherwise, or with --headless, runs headless. The
# program itself falls back to headless when no video driver starts.
# Arguments: --headless, --frames N, --data-dir DIR, --seed N, --input-script FILE, --screenshot FILE
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
halvorn_ensure_deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF -DHALVORN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target velmora

args=("$@")
wants_window_off_screen() {
  [ "${SDL_VIDEODRIVER:-}" = offscreen ] && return 0
  case " ${args[*]:-} " in
    *" --screenshot "* | *" --screenshot="*) return 0 ;;
  esac
  return 1
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if wants_window_off_screen; then
    export SDL_VIDEODRIVER=offscreen
  else
    case " ${args[*]:-} " in
      *" --headless "*) ;;
      *) args+=(--headless) ;;
    esac
  fi
fi
exec "$build/app/velmora" ${args[@]+"${args[@]}"}
