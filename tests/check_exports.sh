#!/usr/bin/env bash
# Compares the dynamic symbols that a library defines with the expected list.
# The linker's own section markers (_edata, _end, __bss_start, _init, _fini)
# are not ours and are left out, and so are the markers AddressSanitizer adds.
set -euo pipefail
lib=$1 expected=$2
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' |
  grep -vxE '_edata|_end|__bss_start|_init|_fini|__odr_asan\..*' | sort)
if ! diff -u "$expected" <(printf '%s\n' "$actual"); then
  echo "exported symbols of $lib differ from $expected" >&2
  exit 1
fi
echo "exports match ($(printf '%s\n' "$actual" | wc -l) symbols)"
