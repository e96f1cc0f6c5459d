# Install rules: the library, the VPI module and the DPI-C library when they
# are built, kestrane-rollup when it is built, the C headers, monitor.vh and the two SystemVerilog files, the
# pkg-config file, and the documentation.
#
#   cmake --install <build> --prefix <prefix>     (DESTDIR is honoured)
#
# The pkg-config file is written at install time, so that it names the prefix
# actually installed to. The last rule writes share/kestrane-monitor/
# install-manifest.txt: every file installed and every directory the install
# created, relative to the prefix (the folders of the prefix itself by their
# absolute paths), which is what `make uninstall` removes.

set(KESTRANE_MONITOR_VERSION 0.1.0)

set(_km_docdir share/doc/kestrane-monitor)
set(_km_manifest share/kestrane-monitor/install-manifest.txt)
set(_km_dirs
  lib lib/pkgconfig include include/kestrane share share/kestrane-monitor
  share/doc ${_km_docdir} ${_km_docdir}/docs ${_km_docdir}/docs/guide ${_km_docdir}/docs/guide/images ${_km_docdir}/docs/examples
  ${_km_docdir}/examples ${_km_docdir}/examples/c-api
  share/kestrane-monitor/python share/kestrane-monitor/python/kestrane_monitor)
# The examples' folders of what one Verilator version does otherwise.
file(GLOB _km_example_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/docs/examples
     ${CMAKE_SOURCE_DIR}/docs/examples/*)
foreach(_km_dir IN LISTS _km_example_dirs)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/${_km_dir})
    list(APPEND _km_dirs ${_km_docdir}/docs/examples/${_km_dir})
  endif()
endforeach()
if(TARGET monitor_vpi)
  list(APPEND _km_dirs lib/ivl)
endif()
if(TARGET kestrane-rollup)
  list(APPEND _km_dirs bin)
endif()

# Before anything is copied: note which of our directories do not exist yet.
# An install over an earlier one keeps that one's entries: the directories it
# created and any file of it that this install does not replace.
install(CODE "set(_km_dirs \"${_km_dirs}\")
  set(_km_manifest \"${_km_manifest}\")")
install(CODE [[
  set(_km_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(_km_created "")
  set(_km_old_files "")
  if(EXISTS "${_km_root}/${_km_manifest}")
    file(STRINGS "${_km_root}/${_km_manifest}" _km_old)
    foreach(_km_line IN LISTS _km_old)
      if(_km_line MATCHES "^(.+)/$")
        list(APPEND _km_created "${CMAKE_MATCH_1}")
      elseif(NOT _km_line STREQUAL _km_manifest)
        list(APPEND _km_old_files "${_km_line}")
      endif()
    endforeach()
  endif()
  foreach(_km_dir IN LISTS _km_dirs)
    if(NOT IS_DIRECTORY "${_km_root}/${_km_dir}")
      list(APPEND _km_created "${_km_dir}")
    endif()
  endforeach()
  # The folders of the prefix itself (below DESTDIR) that this install makes
  # are listed by their absolute paths, so that uninstall removes them too.
  string(REGEX REPLACE "/+$" "" _km_path "${CMAKE_INSTALL_PREFIX}")
  while(_km_path MATCHES "^/.")
    if(NOT IS_DIRECTORY "$ENV{DESTDIR}${_km_path}")
      list(APPEND _km_created "${_km_path}")
    endif()
    get_filename_component(_km_path "${_km_path}" DIRECTORY)
  endwhile()
]])

install(TARGETS monitor LIBRARY DESTINATION lib)
if(TARGET monitor_vpi)
  install(TARGETS monitor_vpi LIBRARY DESTINATION lib/ivl)
endif()
if(TARGET monitor_dpi)
  install(TARGETS monitor_dpi LIBRARY DESTINATION lib)
endif()
if(TARGET kestrane-rollup)
  install(TARGETS kestrane-rollup RUNTIME DESTINATION bin)
endif()

install(FILES
  ${CMAKE_SOURCE_DIR}/include/kestrane/monitor.h
  ${CMAKE_SOURCE_DIR}/include/kestrane/monitor_types.h
  ${CMAKE_SOURCE_DIR}/include/kestrane/hasher.h
  ${CMAKE_SOURCE_DIR}/include/kestrane/monitor_export.h
  ${CMAKE_SOURCE_DIR}/verilog/monitor.vh
  ${CMAKE_SOURCE_DIR}/verilog/kestrane_monitor_pkg.sv
  ${CMAKE_SOURCE_DIR}/verilog/kestrane_monitor.svh
  DESTINATION include/kestrane)

# The same layout as in the tree, so that the links of README.md, CHANGES.md
# and the guide's chapters hold (README.md links docs/performance.md too).
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGES.md DESTINATION ${_km_docdir})
install(FILES ${CMAKE_SOURCE_DIR}/docs/performance.md DESTINATION ${_km_docdir}/docs)
file(GLOB _km_guide CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/guide/*.md)
install(FILES ${_km_guide} DESTINATION ${_km_docdir}/docs/guide)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/images DESTINATION ${_km_docdir}/docs/guide)
# The guide's examples, which it shows and names by their paths.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples DESTINATION ${_km_docdir}/docs)
install(FILES
  ${CMAKE_SOURCE_DIR}/examples/c-api/Makefile
  ${CMAKE_SOURCE_DIR}/examples/c-api/sensor.c
  ${CMAKE_SOURCE_DIR}/examples/c-api/sensor_tb.v
  ${CMAKE_SOURCE_DIR}/examples/c-api/expected.out
  DESTINATION ${_km_docdir}/examples/c-api)

# The Python package, for pip install PREFIX/share/kestrane-monitor/python.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/python/ DESTINATION share/kestrane-monitor/python
        PATTERN "__pycache__" EXCLUDE)

# kestrane-monitor.pc, for the prefix of this install.
if(TARGET monitor_vpi)
  set(_km_with_vpi TRUE)
else()
  set(_km_with_vpi FALSE)
endif()
if(TARGET monitor_dpi)
  set(_km_with_dpi TRUE)
else()
  set(_km_with_dpi FALSE)
endif()
install(CODE "
  set(_km_pc_in \"${CMAKE_CURRENT_LIST_DIR}/kestrane-monitor.pc.in\")
  set(_km_pc_out \"${CMAKE_BINARY_DIR}/kestrane-monitor.pc\")
  set(version \"${KESTRANE_MONITOR_VERSION}\")
  set(_km_with_vpi ${_km_with_vpi})
  set(_km_with_dpi ${_km_with_dpi})
")
install(CODE [[
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  set(vpi_lines "")
  if(_km_with_vpi)
    set(vpi_lines "# The VPI module, for vvp -M <vpi_dir> -m monitor\nvpi_dir=\${libdir}/ivl\n")
  endif()
  if(_km_with_dpi)
    string(APPEND vpi_lines
      "# The DPI-C library and the SystemVerilog package, for verilator --binary --vpi\n"
      "# +incdir+<verilog_includedir> <sv_package> tb.sv -LDFLAGS \"<dpi_ldflags>\"\n"
      "dpi_library=\${libdir}/libmonitor_dpi.so\n"
      "sv_package=\${includedir}/kestrane/kestrane_monitor_pkg.sv\n"
      "dpi_ldflags=-L\${libdir} -lmonitor_dpi -Wl,-rpath,\${libdir}\n")
  endif()
  configure_file("${_km_pc_in}" "${_km_pc_out}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/pkgconfig" TYPE FILE FILES "${_km_pc_out}")
]])

# The manifest: the files installed, then the directories created, deepest
# first (the prefix's own folders, which begin with "/", sort last), so that
# uninstall can remove them in the order listed.
install(CODE [[
  set(_km_lines "")
  foreach(_km_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    # Entries may or may not carry DESTDIR in front of the prefix.
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
      string(FIND "${_km_file}" "$ENV{DESTDIR}" _km_at)
      if(_km_at EQUAL 0)
        string(LENGTH "$ENV{DESTDIR}" _km_len)
        string(SUBSTRING "${_km_file}" ${_km_len} -1 _km_file)
      endif()
    endif()
    file(RELATIVE_PATH _km_rel "${CMAKE_INSTALL_PREFIX}" "${_km_file}")
    string(APPEND _km_lines "${_km_rel}\n")
    list(REMOVE_ITEM _km_old_files "${_km_rel}")
  endforeach()
  foreach(_km_rel IN LISTS _km_old_files)
    if(EXISTS "${_km_root}/${_km_rel}")
      string(APPEND _km_lines "${_km_rel}\n")
    endif()
  endforeach()
  string(APPEND _km_lines "${_km_manifest}\n")
  list(REMOVE_DUPLICATES _km_created)
  list(SORT _km_created)
  list(REVERSE _km_created)
  foreach(_km_dir IN LISTS _km_created)
    string(APPEND _km_lines "${_km_dir}/\n")
  endforeach()
  # Written in place: an up-to-date check must never keep an older manifest.
  message(STATUS "Installing: ${_km_root}/${_km_manifest}")
  file(WRITE "${_km_root}/${_km_manifest}" "${_km_lines}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${_km_manifest}")
]])
