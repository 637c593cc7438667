#!/usr/bin/env bash
# The main job: builds what is missing, then carries all seven commands from the stand-in Solid Edge host through
# the add-in and the starter to a stand-in scene application, in a sandbox of its own, and writes a small scene to a
# scene file there, reads it back into a fresh documents container and shows its text dump.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# The build folder and type of scripts/test.sh, so that running one after the other rebuilds nothing for the other:
# the options test.sh adds stay in the folder's cache.
build_dir="$root/build"
# The build is quiet while it works; when it fails, its whole output is shown.
log=$(mktemp)
if ! cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 ||
  ! cmake --build "$build_dir" -j "$(nproc)" --target MorvekDemo >>"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "demo.sh: the build failed; its output is above." >&2
  exit 1
fi
rm -f "$log"
exec "$build_dir/demo/MorvekDemo" "$@"
