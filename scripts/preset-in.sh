#!/usr/bin/env bash
# Runs a preset command of CMakePresets.json on another build folder than the
# preset's own (make test BUILD=/tmp/b, for instance):
#
#   preset-in.sh FOLDER cmake --preset NAME [ARGS...]
#   preset-in.sh FOLDER cmake --build --preset NAME [ARGS...]
#   preset-in.sh FOLDER ctest --preset NAME [ARGS...]
#
# The configure step takes the folder with -B, which overrides the preset's.
# Build and test presets always work in the folder of their configure preset,
# so for them this writes FOLDER/.presets/KIND-NAME/CMakePresets.json, which
# includes the tree's presets and has one preset that inherits NAME with a
# configure preset of FOLDER, and runs the command from there. That configure
# preset gives only the folder: the tree's configure presets set no
# environment that build or test presets would inherit. In the included file,
# ${sourceDir} stands for the folder of the written file, so build and test
# presets name no paths through it.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 FOLDER cmake|ctest [--build] --preset NAME [ARGS...]" >&2; exit 2; }
folder=$1 tool=$2
shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
case $folder in
  *'"'* | *'\'*) echo "$0: a build folder with \" or \\ in its path cannot be named in a preset: $folder" >&2; exit 2 ;;
esac

kind=test
if [ "$tool" = cmake ]; then
  kind=configure
  if [ "$1" = --build ]; then kind=build; shift; fi
elif [ "$tool" != ctest ]; then
  echo "$0: runs cmake or ctest, not $tool" >&2; exit 2
fi
[ "$1" = --preset ] && [ $# -ge 2 ] || { echo "$0: expected --preset NAME after $tool" >&2; exit 2; }
name=$2
shift 2

if [ "$kind" = configure ]; then
  cd "$top"
  exec cmake -S . -B "$folder" --preset "$name" "$@"
fi

here=$folder/.presets/$kind-$name
mkdir -p "$here"
cat > "$here/CMakePresets.json.tmp.$$" <<EOF
{
  "version": 4,
  "include": ["$top/CMakePresets.json"],
  "configurePresets": [{ "name": "folder", "binaryDir": "$folder" }],
  "${kind}Presets": [{ "name": "$name-in-folder", "inherits": "$name", "configurePreset": "folder" }]
}
EOF
mv -f "$here/CMakePresets.json.tmp.$$" "$here/CMakePresets.json"
cd "$here"
if [ "$kind" = build ]; then
  exec cmake --build --preset "$name-in-folder" "$@"
fi
exec ctest --preset "$name-in-folder" "$@"
