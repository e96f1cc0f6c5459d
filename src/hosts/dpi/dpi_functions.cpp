// The DPI-C front end: each DPI function runs the handler of its system task
// on a call made of its own arguments, and the TF routines read that call.
// So a message, an enable change or a limit goes the same road as through
// the system tasks: the same filter, line writer, limits and notices.
//
// A message comes formatted from the SystemVerilog side; it is handed to
// $dispmon's handler as the format "%s" with the text as its one value, so
// the text is printed as it is, '%' included.
//
// The monitor's one lock serializes the DPI functions with every other entry
// point: a multi-threaded model may call them from several threads
// (dpi_call.h). The TF routines over the current call are in
// tf_routines.cpp, and the question of the macros, with the answers it
// keeps, in answers.cpp. These functions call the monitor through its
// exported names only.
#include "hosts/dpi/kestrane_dpi.h"

#include "hosts/dpi/dpi_call.h"
#include "kestrane/monitor.h"

namespace {

// The boot line, when the simulator loads the library, as a PLI 1.0 loader
// prints it; the task table is not needed here. Nothing else is asked of the
// simulator yet: its model and command line may not exist before it starts.
__attribute__((constructor)) void boot() { monitor_pli_boot(); }

}  // namespace

// --- the DPI functions ---
void kestrane_dispmon(const char *unit, int tag, const char *msg) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_text(kFormatAsIs), dpi_text(msg)},
          [] { do_dispmon_mon(); });
}

void kestrane_writemon(const char *unit, int tag, const char *msg) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_text(kFormatAsIs), dpi_text(msg)},
          [] { do_writemon_mon(); });
}

void kestrane_dispmon_at(const char *file, int line, const char *unit, int tag,
                         const char *msg) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_text(kFormatAsIs), dpi_text(msg)},
          [] { do_dispmon_mon(); }, file, line);
}

void kestrane_writemon_at(const char *file, int line, const char *unit, int tag,
                          const char *msg) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_text(kFormatAsIs), dpi_text(msg)},
          [] { do_writemon_mon(); }, file, line);
}

svBit kestrane_dispmon_enabled(const char *unit, int tag) noexcept {
  svBit l_enabled = 0;
  // Asking may build the unit table, whose start-up notices then name the
  // caller's instance.
  dpi_run(Prints::kYes, {}, [&] { l_enabled = cDispmonEnabled(unit, tag) ? 1 : 0; });
  return l_enabled;
}

void kestrane_ch_dispmon(const char *unit, int tag, int value) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_int(value)}, [] { do_ch_dispmon(); });
}

void kestrane_parse_ch_dispmon(const char *spec) noexcept {
  dpi_run(Prints::kYes, {dpi_text(spec)}, [] { parse_ch_dispmon(); });
}

void kestrane_check_num_dispmon_errors(int *count) noexcept {
  dpi_run(Prints::kNo, {dpi_output(count)}, [] { check_num_dispmon_errors(); });
}

void kestrane_check_mon(int *finish_type, int *pending) noexcept {
  dpi_run(Prints::kNo, {dpi_output(finish_type), dpi_output(pending)}, [] { check_mon(); });
}

void kestrane_enable_dispmon_finish(int value) noexcept {
  dpi_run(Prints::kNo, {dpi_int(value)}, [] { enable_dispmon_finish(); });
}

void kestrane_dispmon_expect(const char *unit, int tag, int count, const char *msg) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_int(count), dpi_text(msg)},
          [] { do_dispmon_expect(); });
}

void kestrane_ch_dispmon_scope(const char *pattern, const char *unit, int tag,
                               int value) noexcept {
  dpi_run(Prints::kYes, {dpi_text(pattern), dpi_text(unit), dpi_int(tag), dpi_int(value)},
          [] { do_ch_dispmon_scope(); });
}

void kestrane_dispmon_waive(const char *unit, int tag, const char *msg,
                            const char *pattern) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_text(msg), dpi_text(pattern)},
          [] { do_dispmon_waive(); });
}

void kestrane_dispmon_require(const char *unit, int tag, int count) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit), dpi_int(tag), dpi_int(count)},
          [] { do_dispmon_require(); });
}

void kestrane_dispmon_recorder(const char *unit) noexcept {
  dpi_run(Prints::kYes, {dpi_text(unit)}, [] { do_dispmon_recorder(); });
}
