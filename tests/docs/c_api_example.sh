#!/usr/bin/env bash
# Builds the guide's C example (examples/c-api) against the library and the
# headers of this build, runs its testbench, and compares the output with its
# expected.out. The install test builds the same example through pkg-config.
#
#   c_api_example.sh SOURCE_DIR LIBRARY HEADER_DIR
#
# HEADER_DIR holds kestrane/monitor.h and kestrane/hasher.h as they install.
set -euo pipefail
src=$1 lib=$2 headers=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/c-api-XXXXXX")
trap 'rm -rf "$work"' EXIT
lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")
libdir=$(dirname "$lib")

cp "$src"/examples/c-api/* "$work/"
unset MAKEFLAGS MFLAGS MAKELEVEL
make -C "$work" -s check \
  CFLAGS="-O2 -g -Wall -Wextra -Werror" \
  MONITOR_CFLAGS="-I$headers" MONITOR_LIBS="-L$libdir -Wl,-rpath,$libdir -lmonitor" \
  MONITOR_PLI="$lib" MONITOR_VH_DIR="$src/verilog"
echo "the C example prints its expected.out"
