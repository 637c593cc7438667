#!/usr/bin/env bash
# The main job: builds what is missing, then carries all seven commands from the stand-in Solid Edge host through
# the add-in and the starter to a stand-in scene application, in a sandbox of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build_dir="$root/build"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)" >/dev/null
exec "$build_dir/demo/MorvekDemo" "$@"
