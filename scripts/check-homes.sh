#!/usr/bin/env bash
# Checks that every member function is defined at home, where a reader of its class looks for it, and fails
# listing those that are not. A member is at home when the name of the file defining it begins with its class's
# name: the class's own file (CMorvekCamera.cpp), or a file named after the class and a topic
# (CMorvekDocumentCameras.cpp), which is where a member goes that only a layer above its class's can define, since
# it needs that layer's types, or that its class's own layer keeps apart. A file named after another class is that
# class's home, not this one's, even when its name begins with this class's (CMorvekLightSource.cpp holds no member
# of CMorvekLight). A nested class's members are at home in its outer class's files, and classes in anonymous
# namespaces or in functions are local helpers, which are not looked at.
#
# The header of a class declares the members that a topic file defines under a line naming that file,
# "// ---- Defined in <folder>/<file>.cpp." (or "...cpp: <topic>."), which holds until the next "// ----" line or
# access specifier; every other member it declares is defined in the class's own files. It names no file so that
# defines none of its members.
#
# Usage: check-homes.sh. It reads the sources of the folders the top-level CMakeLists.txt adds, but platform/,
# whose stand-ins keep the names of what they stand in for, and lists the declarations and definitions with
# universal-ctags. Overloads are told apart by name only, so an overload passes where any of its namesakes would.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

folders=()
for folder in $(sed -nE 's/^foreach\(folder (.*)\)$/\1/p' CMakeLists.txt); do
  if [ "$folder" != platform ]; then
    folders+=("$folder")
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One line per class, declaration and definition: the file, the line, the kind, the kind of the scope, the scope,
# the name.
ctags -R -x --sort=no --languages=C++ --kinds-C++=fcsp --extras=-q \
  --_xformat='%{input}	%{line}	%{kind}	%{scopeKind}	%{scope}	%{name}' "${folders[@]}" >"$work/tags"
# One line per line of a header that opens or closes a group of declarations: the header, the line, the file a
# section line names (empty for a line that only closes a group).
{ grep -rnH --include='*.h' -E '^ *(// ----|(public|protected|private):)' "${folders[@]}" || true; } |
  awk '{
    split($0, part, ":"); named = ""
    if (match($0, /\/\/ ---- Defined in [^ :]+\.(cpp|h)(\.|: .*)$/)) {
      named = substr($0, RSTART + 19); sub(/(\.|: .*)$/, "", named)
    }
    printf "%s\t%s\t%s\n", part[1], part[2], named
  }' >"$work/groups"

awk -F'\t' '
  function stem(path) { sub(/.*\//, "", path); sub(/\.[^.]*$/, "", path); return path }
  FILENAME != ARGV[ARGC - 1] {
    openers[$1] = openers[$1] " " $2; named[$1 "\t" $2] = $3
    if ($3 != "") { sections[$1 "\t" $3] = 1 }
    next
  }
  $3 == "class" || $3 == "struct" {
    qualified = ($5 == "" ? "" : $5 "::") $6
    # A class declared in a function is a local helper, as one in an anonymous namespace is.
    if ($4 == "function") { local[qualified] = 1; next }
    classes[$6] = 1; header[qualified] = $1
    next
  }
  ($3 == "function" || $3 == "prototype") && ($4 == "class" || $4 == "struct") && $5 !~ /__anon/ &&
    !($5 in local) {
    tag[++count] = $0
    if ($3 == "function") { defined[$5 "\t" $6] = defined[$5 "\t" $6] " " $1 " " }
  }
  # The file the section holding the line of the header names; empty outside a section.
  function section_of(file, line,   at, best, k, n) {
    n = split(openers[file], at, " "); best = 0
    for (k = 1; k <= n; ++k) { if (at[k] + 0 < line + 0 && at[k] + 0 > best) { best = at[k] + 0 } }
    return best == 0 ? "" : named[file "\t" best]
  }
  END {
    for (k = 1; k <= count; ++k) {
      split(tag[k], field, "\t")
      path = field[1]; line = field[2]; kind = field[3]; scope = field[5]; name = field[6]
      # The class the file is named after: the longest class name its name begins with.
      file_stem = stem(path); home = ""
      for (c in classes) { if (index(file_stem, c) == 1 && length(c) > length(home)) { home = c } }
      segments = split(scope, segment, "::"); qualified = ""; at_home = 0
      for (s = 1; s <= segments; ++s) {
        qualified = qualified (s > 1 ? "::" : "") segment[s]
        if (segment[s] == home) { at_home = 1; break }
      }
      class = segment[segments]
      if (kind == "function" && !at_home) {
        printf "  %s: %s::%s is defined away from the files of its class\n", path, scope, name
      } else if (kind == "function" && file_stem != home && (qualified in header) && path != header[qualified]) {
        expected[header[qualified] "\t" path] = qualified
      }
      # Where the declarations in the header of their class stand.
      if (header[scope] != path || file_stem != class) { continue }
      section = section_of(path, line); where = defined[scope "\t" name]; listed = where
      gsub(/  +/, " ", listed); sub(/ $/, "", listed)
      if (kind == "function" && section != "") {
        printf "  %s:%s: %s::%s is defined here, under the line naming %s\n", path, line, scope, name, section
      } else if (kind == "prototype" && where != "" && section != "" && index(where, " " section " ") == 0) {
        printf "  %s:%s: %s::%s stands under the line naming %s, but is defined in%s\n", path, line, scope, name,
          section, listed
      } else if (kind == "prototype" && where != "" && section == "" && where !~ (" [^ ]*/" class "\\.(cpp|h) ")) {
        printf "  %s:%s: %s::%s is defined in%s, which no line above it names\n", path, line, scope, name, listed
      }
    }
    for (pair in expected) {
      if (!(pair in sections)) {
        split(pair, part, "\t")
        printf "  %s: no line \"// ---- Defined in %s.\" above the members of %s it defines\n", part[1], part[2],
          expected[pair]
      }
    }
    for (pair in sections) {
      if (!(pair in expected)) {
        split(pair, part, "\t")
        printf "  %s: \"// ---- Defined in %s.\" names a file that defines none of its members\n", part[1], part[2]
      }
    }
  }' "$work/groups" "$work/tags" | sort >"$work/offences"

if [ -s "$work/offences" ]; then
  echo "check-homes.sh: members defined away from the files of their class, or not where their header says:" >&2
  cat "$work/offences" >&2
  exit 1
fi
echo "  every member is defined in a file named after its class, as its header says (${folders[*]})"
