#!/usr/bin/env bash
# make install into a temporary DESTDIR, then use only the installed files:
# pkg-config finds the headers, the library and monitor.vh; the C example
# that the install ships is built and run in Icarus, and so is a testbench
# against the installed library (and the VPI module, when it is built), and
# its SystemVerilog twin in Verilator against the installed DPI-C library.
# make install ends with the PKG_CONFIG_PATH line when pkg-config does not
# search the prefix, and (kestrane-rollup built) with the PATH line when PATH
# does not hold its bin folder. Last, make uninstall must remove everything it made,
# the prefix's own folders too, and nothing else.
#
#   install_test.sh SOURCE_DIR BUILD_DIR vpi|novpi dpi|nodpi [rollup|norollup]
set -euo pipefail
src=$1 build=$2 vpi=$3 dpi=${4:-nodpi} rollup=${5:-norollup}
here=$(cd "$(dirname "$0")" && pwd)
prefix=/opt/kestrane-monitor
work=$(mktemp -d "${TMPDIR:-/tmp}/install-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
root=$stage$prefix
unset MAKEFLAGS MFLAGS MAKELEVEL

command -v pkg-config > /dev/null || "$src/scripts/ensure-deps.sh" pkgconf

# Neither pkg-config nor PATH looks in the prefix: the install ends with the
# lines to set.
PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR= \
  make -s -C "$src" install-built BUILD="$build" PREFIX="$prefix" DESTDIR="$stage" > "$work/install.log"
cat > "$work/hint.want" <<HINT
-- pkg-config does not search $prefix/lib/pkgconfig; to build against this install, set:
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig\${PKG_CONFIG_PATH:+:\$PKG_CONFIG_PATH}
HINT
if [ "$rollup" = rollup ]; then
  cat >> "$work/hint.want" <<HINT
-- PATH does not hold $prefix/bin, where kestrane-rollup is; to run it, set:
export PATH=$prefix/bin:\$PATH
HINT
fi
tail -n "$(wc -l < "$work/hint.want")" "$work/install.log" | diff -u "$work/hint.want" - ||
  { echo "make install does not end with the PKG_CONFIG_PATH and PATH lines"; exit 1; }

# Exactly these files, and the manifest lists exactly them.
expected=(
  include/kestrane/hasher.h
  include/kestrane/kestrane_monitor.svh
  include/kestrane/kestrane_monitor_pkg.sv
  include/kestrane/monitor.h
  include/kestrane/monitor.vh
  include/kestrane/monitor_export.h
  include/kestrane/monitor_types.h
  lib/libmonitor.so
  lib/pkgconfig/kestrane-monitor.pc
  share/doc/kestrane-monitor/CHANGES.md
  share/doc/kestrane-monitor/README.md
  share/doc/kestrane-monitor/examples/c-api/Makefile
  share/doc/kestrane-monitor/examples/c-api/expected.out
  share/doc/kestrane-monitor/examples/c-api/sensor.c
  share/doc/kestrane-monitor/examples/c-api/sensor_tb.v
  share/doc/kestrane-monitor/docs/performance.md
  share/kestrane-monitor/install-manifest.txt
)
[ "$vpi" = vpi ] && expected+=(lib/ivl/monitor.vpi)
for example in "$src"/docs/examples/* "$src"/docs/examples/*/*; do
  [ -f "$example" ] && expected+=("share/doc/kestrane-monitor/docs/examples/${example#"$src/docs/examples/"}")
done
for chapter in "$src"/docs/guide/*.md; do
  expected+=("share/doc/kestrane-monitor/docs/guide/${chapter##*/}")
done
for image in "$src"/docs/guide/images/*; do
  expected+=("share/doc/kestrane-monitor/docs/guide/images/${image##*/}")
done
# The Python package, as pip installs it from there.
for file in README.md pyproject.toml kestrane_monitor/__init__.py kestrane_monitor/cocotb.py; do
  expected+=("share/kestrane-monitor/python/$file")
done
[ "$dpi" = dpi ] && expected+=(lib/libmonitor_dpi.so)
[ "$rollup" = rollup ] && expected+=(bin/kestrane-rollup)
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | sort > "$work/installed"
if ! diff -u "$work/expected" "$work/installed"; then
  echo "installed files differ from the expected list (- expected, + installed)"
  exit 1
fi
grep -v '/$' "$root/share/kestrane-monitor/install-manifest.txt" | sort > "$work/manifest"
if ! diff -u "$work/installed" "$work/manifest"; then
  echo "the install manifest does not list exactly the installed files"
  exit 1
fi

# The installed pages link only to what was installed with them.
"$src/tests/docs/check_docs.sh" --links "$root/share/doc/kestrane-monitor" > "$work/links" ||
  { cat "$work/links"; echo "links of the installed documentation are broken"; exit 1; }

# pkg-config over the staged install: the sysroot is put in front of every path.
export PKG_CONFIG_LIBDIR=$root/lib/pkgconfig PKG_CONFIG_PATH= PKG_CONFIG_SYSROOT_DIR=$stage
pc_prefix=$(PKG_CONFIG_SYSROOT_DIR= pkg-config --variable=prefix kestrane-monitor)
[ "$pc_prefix" = "$prefix" ] || { echo "kestrane-monitor.pc names prefix $pc_prefix"; exit 1; }
for want in "-I$root/include" "-L$root/lib" "-lmonitor"; do
  pkg-config --cflags --libs kestrane-monitor | tr ' ' '\n' | grep -qxF -- "$want" ||
    { echo "pkg-config flags lack $want: $(pkg-config --cflags --libs kestrane-monitor)"; exit 1; }
done
pli=$(pkg-config --variable=pli_library kestrane-monitor)
vh_dir=$(pkg-config --variable=verilog_includedir kestrane-monitor)
[ "$pli" = "$root/lib/libmonitor.so" ] || { echo "pli_library is $pli"; exit 1; }
[ -f "$vh_dir/monitor.vh" ] || { echo "verilog_includedir $vh_dir has no monitor.vh"; exit 1; }

# The C example as it installs, built through pkg-config alone.
cp -r "$root/share/doc/kestrane-monitor/examples/c-api" "$work/c-api"
make -s -C "$work/c-api" check CFLAGS="-O2 -g -Wall -Wextra -Werror"

# The guide's build script: it runs against the install, and stops with a
# line of its own, before iverilog, when pkg-config finds nothing.
if [ "$vpi" = vpi ]; then
  mkdir "$work/script"
  (cd "$work/script" && "$src/docs/examples/build_installed.sh" "$here/hello.v" > "$work/hello.got")
  diff -u "$here/hello.out" "$work/hello.got" || { echo "build_installed.sh: output differs"; exit 1; }
  rm -f "$work/script/sim.vvp"
  status=0
  (cd "$work/script" && PKG_CONFIG_LIBDIR=$work/script PKG_CONFIG_SYSROOT_DIR= \
     "$src/docs/examples/build_installed.sh" "$here/hello.v") > "$work/script.out" 2> "$work/script.err" ||
    status=$?
  if [ "$status" = 0 ] || [ -e "$work/script/sim.vvp" ] ||
     ! grep -q 'pkg-config finds no kestrane-monitor: set PKG_CONFIG_PATH' "$work/script.err"; then
    echo "build_installed.sh without the package: status $status, stderr:"; cat "$work/script.err"; exit 1
  fi
fi

# A testbench against the installed monitor.vh and library.
iverilog -I "$vh_dir" -o "$work/hello.vvp" "$here/hello.v"
run_hello() {
  (cd "$work" && vvp -n "$@") > "$work/hello.got"
  diff -u "$here/hello.out" "$work/hello.got"
}
run_hello -mcadpli hello.vvp "-cadpli=$pli:monitor_pli_boot"
if [ "$vpi" = vpi ]; then
  run_hello -M "$(pkg-config --variable=vpi_dir kestrane-monitor)" -m monitor hello.vvp
fi
if [ "$dpi" = dpi ]; then
  # The guide's command with the installed paths. dpi_ldflags names the final
  # prefix; under the staged install the library lies below the sysroot.
  ldflags=$(PKG_CONFIG_SYSROOT_DIR= pkg-config --variable=dpi_ldflags kestrane-monitor)
  want="-L$prefix/lib -lmonitor_dpi -Wl,-rpath,$prefix/lib"
  [ "$ldflags" = "$want" ] || { echo "dpi_ldflags is $ldflags, expected $want"; exit 1; }
  dpi_dir=$(dirname "$(pkg-config --variable=dpi_library kestrane-monitor)")
  mkdir -p "$work/sv"
  (cd "$work/sv" && verilator --binary --vpi --top-module top +incdir+"$vh_dir" \
     "$(pkg-config --variable=sv_package kestrane-monitor)" "$here/hello.sv" \
     -LDFLAGS "-L$dpi_dir -lmonitor_dpi -Wl,-rpath,$dpi_dir") > "$work/sv/build.log" 2>&1 ||
    { cat "$work/sv/build.log"; echo "verilating hello.sv against the install failed"; exit 1; }
  (cd "$work/sv" && ./obj_dir/Vtop) > "$work/hello.raw" ||
    { echo "Vtop against the install exited with $?"; exit 1; }
  grep -v '^- .*Verilog \$finish' "$work/hello.raw" > "$work/hello.got"
  diff -u "$here/hello.out" "$work/hello.got"
fi

# A user's VPI module built once from the installed files, loaded beside the
# monitor through cadpli and as the VPI module, before and after it: one
# monitor, one set of counts, the start-up notices once. Its calls at load
# time, before the monitor has booted, are held and come out in order.
user_case=$here/../sim/user_module/cases/shared_monitor
cc -fPIC -shared -O2 -Wall -Wextra -Werror -I/usr/include/iverilog \
  $(pkg-config --cflags kestrane-monitor) -o "$work/user_module.vpi" \
  "$here/../sim/user_module/user_module.c" $(pkg-config --libs kestrane-monitor)
iverilog -o "$work/shared.vvp" "$user_case.v"
read -r -a user_plusargs < "$user_case.plusargs"
run_user() {
  local what=$1
  shift
  (cd "$work" && vvp -n "$@" "${user_plusargs[@]}") > "$work/user.got" 2> "$work/user.err" ||
    { echo "user module, $what: vvp failed"; cat "$work/user.err"; exit 1; }
  diff -u "$user_case.out" "$work/user.got" || { echo "user module, $what: output differs"; exit 1; }
}
user=(-M "$work" -m user_module)
cadpli=(-mcadpli shared.vvp "-cadpli=$pli:monitor_pli_boot")
run_user "monitor through cadpli, loaded first" "${cadpli[@]:0:1}" "${user[@]}" "${cadpli[@]:1}"
run_user "monitor through cadpli, loaded last" "${user[@]}" "${cadpli[@]}"
if [ "$vpi" = vpi ]; then
  vpi_dir=$(pkg-config --variable=vpi_dir kestrane-monitor)
  run_user "monitor as the VPI module, loaded first" -M "$vpi_dir" -m monitor "${user[@]}" shared.vvp
  run_user "monitor as the VPI module, loaded last" "${user[@]}" -M "$vpi_dir" -m monitor shared.vvp

  # Both copies loaded: the second says so in one line and registers nothing;
  # the run goes on with the first, and the user module's calls go there too.
  # HEAD: the lines before the second copy's line (the boot line, and the
  # lines of the user module's calls at load time when it loads in between).
  second_copy() {
    local first=$1 second=$2 head=$3 what=$4
    shift 4
    (cd "$work" && vvp -n "$@" "${user_plusargs[@]}") > "$work/user.got" 2> "$work/user.err" ||
      { echo "$what: vvp failed"; cat "$work/user.err"; exit 1; }
    { head -n "$head" "$user_case.out"
      echo "*** Kestrane monitor already loaded from $first; the copy in $second registers no tasks"
      tail -n +$((head + 1)) "$user_case.out"; } > "$work/user.want"
    diff -u "$work/user.want" "$work/user.got" || { echo "$what: output differs"; exit 1; }
  }
  at_load=$(grep -c '\[pli callback\]' "$user_case.out")
  second_copy "$pli" "$vpi_dir/monitor.vpi" $((1 + at_load)) "cadpli, then the VPI module" \
    -mcadpli "${user[@]}" -M "$vpi_dir" -m monitor shared.vvp "-cadpli=$pli:monitor_pli_boot"
  second_copy "$vpi_dir/monitor.vpi" "$pli" 1 "the VPI module, then cadpli" \
    -M "$vpi_dir" -m monitor -mcadpli "${user[@]}" shared.vvp "-cadpli=$pli:monitor_pli_boot"
fi
# The installed roll-up runs and reads a result.
if [ "$rollup" = rollup ]; then
  "$root/bin/kestrane-rollup" "$src/tests/rollup/fixtures/nightly/pass-1.xml" > "$work/rollup.out" ||
    { echo "the installed kestrane-rollup failed"; exit 1; }
  grep -q '^Runs: 1, passed: 1,' "$work/rollup.out" ||
    { echo "the installed kestrane-rollup printed:"; cat "$work/rollup.out"; exit 1; }
fi
# The same library from two paths: the installed one and the build's.
build_lib=$(cd "$build" && pwd)/libmonitor.so
(cd "$work" && vvp -n -mcadpli hello.vvp "-cadpli=$pli:monitor_pli_boot" \
  "-cadpli=$build_lib:monitor_pli_boot") > "$work/hello.got"
{ head -n 1 "$here/hello.out"
  echo "*** Kestrane monitor already loaded from $pli; the copy in $build_lib registers no tasks"
  tail -n +2 "$here/hello.out"; } > "$work/hello.want"
diff -u "$work/hello.want" "$work/hello.got" || { echo "two paths: output differs"; exit 1; }
# The same file loaded twice is the same monitor, and its second boot says so.
loaded_twice() {
  local file=$1 what=$2
  shift 2
  (cd "$work" && vvp -n "$@") > "$work/hello.got"
  { head -n 1 "$here/hello.out"
    echo "*** Kestrane monitor loaded again from $file; the same monitor registers its tasks again"
    tail -n +2 "$here/hello.out"; } > "$work/hello.want"
  diff -u "$work/hello.want" "$work/hello.got" || { echo "$what: output differs"; exit 1; }
}
loaded_twice "$pli" "the same -cadpli= twice" -mcadpli hello.vvp "-cadpli=$pli:monitor_pli_boot" \
  "-cadpli=$pli:monitor_pli_boot"
if [ "$vpi" = vpi ]; then
  loaded_twice "$vpi_dir/monitor.vpi" "-m monitor twice" -M "$vpi_dir" -m monitor -m monitor hello.vvp
fi

make -s -C "$src" uninstall BUILD="$build" PREFIX="$prefix" DESTDIR="$stage" > "$work/uninstall.log"
# The prefix's folders went too: the install made them under DESTDIR.
left=$(cd "$stage" && find . -mindepth 1)
if [ -n "$left" ]; then
  echo "make uninstall left behind:"
  echo "$left"
  exit 1
fi

# Under a DESTDIR whose /opt holds something else, with pkg-config searching
# the prefix: no PKG_CONFIG_PATH line, and uninstall keeps /opt and its files.
stage2=$work/stage2
mkdir -p "$stage2/opt/other"
touch "$stage2/opt/other/file"
PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR= PATH=$prefix/bin:$PATH \
  make -s -C "$src" install-built BUILD="$build" PREFIX="$prefix" DESTDIR="$stage2" > "$work/install2.log"
if grep -q -e PKG_CONFIG_PATH -e 'export PATH' "$work/install2.log"; then
  echo "make install printed a PKG_CONFIG_PATH or PATH line for a prefix both search"; exit 1
fi
make -s -C "$src" uninstall BUILD="$build" PREFIX="$prefix" DESTDIR="$stage2" > "$work/uninstall2.log"
left=$(cd "$stage2" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./opt ./opt/other ./opt/other/file " ] ||
  { echo "make uninstall under an existing /opt left: $left"; exit 1; }
echo "installed, used through pkg-config, and uninstalled under $prefix"
