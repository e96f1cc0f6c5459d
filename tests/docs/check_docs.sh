#!/usr/bin/env bash
# Keeps README.md and docs/user-guide.md true to the tree:
#  - a fenced block right after a line "<!-- file: PATH -->" must equal the
#    file PATH byte for byte (examples, their plusargs and expected output);
#  - every example under docs/examples and examples/c-api is shown that way;
#  - every link into the guide names a heading that exists, and every link to
#    a file of the tree names one that exists.
#
#   check_docs.sh SOURCE_DIR
set -euo pipefail
src=$1
cd "$src"
work=$(mktemp -d "${TMPDIR:-/tmp}/docs-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

docs=(README.md docs/user-guide.md)

# Shown blocks: extract each into work/blocks/N with its path in work/blocks/N.path.
mkdir -p "$work/blocks"
for doc in "${docs[@]}"; do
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
for path in docs/examples/* examples/c-api/sensor.c examples/c-api/sensor_tb.v \
            examples/c-api/Makefile examples/c-api/expected.out examples/demo/expected.out; do
  case $path in *.status) continue ;; esac
  found=0
  for s in "${shown[@]}"; do [ "$s" = "$path" ] && found=1; done
  [ "$found" -eq 1 ] || fail "$path is not shown in ${docs[*]}"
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
  grep -o '\](\([^)]*\))' "$doc" | sed 's/^](//; s/)$//' | while IFS= read -r link; do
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

[ "$failed" -eq 0 ] && echo "docs match the tree (${#shown[@]} blocks checked)"
exit "$failed"
