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

// The DPI-C function of each system task of the list of entry points
// (kestrane/entry_points.def): kestrane_STEM, which runs the task's calltf
// on a call of its arguments.
#define DPI(prints, parameters, arguments) prints, parameters, arguments
#define NO_DPI kNone, (), ()
#define DPI_ARGUMENTS(...) __VA_ARGS__
#define DPI_FUNCTION_RUN(prints, stem, calltf, parameters, arguments)     \
  extern "C" MON_API void kestrane_##stem parameters noexcept;            \
  void kestrane_##stem parameters noexcept {                              \
    dpi_run(Prints::prints, {DPI_ARGUMENTS arguments}, [] { calltf(); }); \
  }
#define DPI_FUNCTION_kYes DPI_FUNCTION_RUN
#define DPI_FUNCTION_kNo DPI_FUNCTION_RUN
#define DPI_FUNCTION_kNone(prints, stem, calltf, parameters, arguments)
#define DPI_FUNCTION_OF(stem, calltf, prints, parameters, arguments) \
  DPI_FUNCTION_##prints(prints, stem, calltf, parameters, arguments)
#define DPI_FUNCTION(stem, calltf, ...) DPI_FUNCTION_OF(stem, calltf, __VA_ARGS__)
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) DPI_FUNCTION(stem, calltf, dpi)
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  DPI_FUNCTION(stem, calltf, dpi)
#include "kestrane/entry_points.def"
