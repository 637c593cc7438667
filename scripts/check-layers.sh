#!/usr/bin/env bash
# Checks at link level that no layer of the scene library calls upward: fails when an object file of a layer
# refers to a symbol (a function, a variable, a vtable, a typeinfo) that no layer at or below it defines and a
# layer above it does. The include check cannot see such a call: a member declared in a lower layer's header and
# defined in an upper layer's source compiles everywhere and links only in the whole library.
#
# Usage: check-layers.sh [build directory], the build directory defaulting to build/ of the checkout. The layers
# are the folders the top-level CMakeLists.txt adds, in its order (lowest first), that make themselves a layer
# (morvek_add_layer). A symbol that several layers define (an inline function, a template instance, a vtable
# emitted with each use) counts as defined in the lowest of them. Symbols that no layer defines come from outside
# libraries and are not looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

layers=()
for folder in $(sed -nE 's/^foreach\(folder (.*)\)$/\1/p' "$root/CMakeLists.txt"); do
  if [ -f "$root/$folder/CMakeLists.txt" ] && grep -q '^morvek_add_layer(' "$root/$folder/CMakeLists.txt"; then
    layers+=("$folder")
  fi
done
if [ ${#layers[@]} -eq 0 ]; then
  echo "check-layers.sh: no layers found in $root/CMakeLists.txt" >&2
  exit 2
fi

# One line per symbol of each object file: the layer's position, the mangled name, the nm type, the object.
symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
for position in "${!layers[@]}"; do
  folder=${layers[$position]}
  mapfile -d '' objects < <(find "$build/$folder/CMakeFiles" -name '*.o' -print0 2>/dev/null | sort -z)
  if [ ${#objects[@]} -eq 0 ]; then
    echo "check-layers.sh: no object files of the layer $folder under $build (build it first)" >&2
    exit 2
  fi
  # -A names the object on each line, -g keeps the symbols other objects can see, -P gives "name type ...".
  nm -A -g -P "${objects[@]}" | awk -v position="$position" -v build="$build/" '
    {
      object = substr($1, 1, length($1) - 1)
      if (index(object, build) == 1) { object = substr(object, length(build) + 1) }
      print position, $2, $3, object
    }' >>"$symbols"
done

# U, and lowercase w and v (weak references), are references; every other type is a definition.
offences=$(awk -v names="${layers[*]}" '
  BEGIN { split(names, layer, " ") }
  {
    position = $1; name = $2; type = $3; object = $4
    if (type == "U" || type == "w" || type == "v") {
      key = position SUBSEP name
      if (!(key in referrers)) {
        references[++count] = key
        referrers[key] = object
      } else if (index(" " referrers[key] " ", " " object " ") == 0) {
        referrers[key] = referrers[key] " " object
      }
    } else if (!(name in lowest) || position < lowest[name]) {
      lowest[name] = position
    }
  }
  END {
    for (k = 1; k <= count; ++k) {
      split(references[k], part, SUBSEP)
      if ((part[2] in lowest) && lowest[part[2]] > part[1]) {
        printf "  %s -> %s: %s\n      from %s\n", layer[part[1] + 1], layer[lowest[part[2]] + 1], part[2],
          referrers[references[k]]
      }
    }
  }' "$symbols")

if [ -n "$offences" ]; then
  echo "check-layers.sh: layers refer to symbols that only a layer above them defines:" >&2
  c++filt <<<"$offences" >&2
  exit 1
fi
echo "  no layer refers to a symbol of a layer above it (${layers[*]})"
