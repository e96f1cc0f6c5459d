#!/usr/bin/env bash
# Keeps README.md, CHANGES.md, the chapters of the guide (docs/guide/) and
# the other pages of docs/ true to the tree:
#  - a fenced block right after a line "<!-- file: PATH -->" must equal the
#    file PATH, relative to the top of the tree, byte for byte (examples,
#    their plusargs and expected output);
#  - every example under docs/examples and examples/c-api is shown that way;
#  - README.md and the guide's index link every chapter;
#  - every link to a file names one that exists, and every link with an
#    anchor names a heading that exists in the file it names.
#
#   check_docs.sh SOURCE_DIR
#   check_docs.sh --links DOC_DIR   the links alone, of the pages that DOC_DIR
#                                   holds (an installed share/doc/...)
set -euo pipefail
links_only=0
if [ "$1" = --links ]; then
  links_only=1
  shift
fi
src=$1
cd "$src"
work=$(mktemp -d "${TMPDIR:-/tmp}/docs-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

docs=()
for doc in README.md CHANGES.md docs/guide/*.md docs/*.md; do
  [ -f "$doc" ] && docs+=("$doc")
done
chapters=()
for doc in docs/guide/*.md; do
  [ -f "$doc" ] && [ "$doc" != docs/guide/README.md ] && chapters+=("$doc")
done
if [ "$links_only" -eq 0 ]; then
  for doc in README.md CHANGES.md docs/guide/README.md; do
    [ -f "$doc" ] || fail "$doc does not exist"
  done
  [ "${#chapters[@]}" -gt 0 ] || fail "docs/guide/ holds no chapter"
fi

# Shown blocks: extract each into work/blocks/N with its path in work/blocks/N.path.
mkdir -p "$work/blocks"
[ "$links_only" -eq 1 ] || for doc in "${docs[@]}"; do
  awk -v out="$work/blocks" -v doc="$doc" '
    function bad(msg) { printf "%s:%d: %s\n", doc, NR, msg; status = 1 }
    state == 0 && /^<!-- file: [^ ]+ -->$/ {
      path = $3; state = 1; start = NR; next
    }
    state == 1 {
      if ($0 !~ /^```/) { bad("\"<!-- file: " path " -->\" is not followed by a fenced block"); state = 0; next }
      n++; body = out "/" doc_id() n; printf "" > body; printf "%s\n", path > (body ".path")
      printf "%s:%d\n", doc, start > (body ".where"); state = 2; next
    }
    state == 2 {
      if ($0 ~ /^```$/) { close(body); state = 0; next }
      print > body; next
    }
    function doc_id(  d) { d = doc; gsub(/[^A-Za-z0-9]/, "_", d); return d "-" }
    END { if (state == 2) bad("fenced block of " path " is not closed"); exit status }
  ' "$doc" || failed=1
done

shown=()
for path_file in "$work"/blocks/*.path; do
  [ -e "$path_file" ] || continue
  block=${path_file%.path}
  path=$(cat "$path_file")
  where=$(cat "$block.where")
  shown+=("$path")
  if [ ! -f "$path" ]; then
    fail "$where: shows $path, which does not exist"
  elif ! diff -u "$path" "$block" > "$work/diff"; then
    fail "$where: the block shown for $path differs from the file:"
    cat "$work/diff"
  fi
done

# Every example file is shown somewhere.
[ "$links_only" -eq 1 ] ||
for path in docs/examples/* docs/examples/*/* examples/c-api/sensor.c examples/c-api/sensor_tb.v \
            examples/c-api/Makefile examples/c-api/expected.out examples/demo/expected.out; do
  case $path in *.status) continue ;; esac
  [ -d "$path" ] && continue
  found=0
  for s in "${shown[@]}"; do [ "$s" = "$path" ] && found=1; done
  [ "$found" -eq 1 ] || fail "$path is not shown in any of ${docs[*]}"
done

# The anchors GitHub makes from the headings of a markdown file.
anchors_of() {
  awk '/^```/ { fence = !fence } !fence && /^#+ / {
         h = tolower($0); sub(/^#+ /, "", h); gsub(/[^a-z0-9 _-]/, "", h); gsub(/ /, "-", h); print h
       }' "$1"
}

check_links() {
  local doc=$1 dir
  dir=$(dirname "$doc")
  { grep -o '\](\([^)]*\))' "$doc" || true; } | sed 's/^](//; s/)$//' | while IFS= read -r link; do
    case $link in
      http://*|https://*|mailto:*) continue ;;
    esac
    local file=${link%%#*} anchor=
    [[ $link == *#* ]] && anchor=${link#*#}
    local target=$doc
    if [ -n "$file" ]; then
      target=$dir/$file
      [ -e "$target" ] || { echo "$doc: link to $link: no such file"; continue; }
    fi
    if [ -n "$anchor" ] && ! anchors_of "$target" | grep -qxF -- "$anchor"; then
      echo "$doc: link to $link: $target has no such heading"
    fi
  done
}
for doc in "${docs[@]}"; do
  problems=$(check_links "$doc")
  [ -z "$problems" ] || fail "$problems"
done

# README.md and the index lead to every chapter.
links_of() { { grep -o '\](\([^)#]*\)[)#]' "$1" || true; } | sed 's/^](//; s/.$//'; }
if [ "$links_only" -eq 0 ]; then
  for chapter in "${chapters[@]}"; do
    links_of README.md | grep -qxF "$chapter" || fail "README.md does not link $chapter"
    links_of docs/guide/README.md | grep -qxF "${chapter#docs/guide/}" ||
      fail "docs/guide/README.md does not link $chapter"
  done
  links_of README.md | grep -qxF docs/guide/README.md || fail "README.md does not link docs/guide/README.md"
  # A chapter opens with its title, the one heading of level 1 outside code.
  for chapter in "${chapters[@]}"; do
    awk -v doc="$chapter" '
      /^ *(```|~~~)/ { code = !code; next }
      !code && /^# / { titles++ }
      END {
        if (titles != 1) printf "%s: %d headings of level 1, not one\n", doc, titles
      }
      NR == 1 && !/^# / { printf "%s: the first line is not its title (\"# ...\")\n", doc }
    ' "$chapter" | { problems=$(cat); [ -z "$problems" ] || { echo "$problems"; exit 1; }; } ||
      failed=1
  done
fi

if [ "$links_only" -eq 1 ]; then
  [ "$failed" -eq 0 ] && echo "the links of ${#docs[@]} pages hold"
else
  [ "$failed" -eq 0 ] && echo "docs match the tree (${#docs[@]} pages, ${#shown[@]} blocks checked)"
fi
exit "$failed"
