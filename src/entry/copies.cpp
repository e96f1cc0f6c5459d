// One monitor per process: the claim at boot, the search for the copy that
// serves, and the record that this copy gives to the others (copies.h).
//
// Invariant: at most one of g_serving and g_elsewhere is set, and once set
// neither changes again, so every call of this copy goes the same way for
// the rest of the run. Before either is set, calls that find no monitor to
// reach are ignored, never served with TF routines that are not there.
#include "entry/copies.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstdio>

#include <veriuser.h>

#include "core/units.h"
#include "entry/entry.h"
#include "hosts/host_services.h"
#include "kestrane/monitor.h"

namespace {

bool g_serving = false;                     // this copy's tasks are registered
const monitor_copy *g_elsewhere = nullptr;  // the copy that serves, when another

const char *own_file() {
  Dl_info l_info{};
  if (!dladdr(reinterpret_cast<void *>(&monitor_serving_copy), &l_info) || !l_info.dli_fname)
    return "";
  return l_info.dli_fname;
}

// This copy's own entry points.
const monitor_copy &own_record() {
  static const monitor_copy l_record = [] {
    monitor_copy l_copy{};
    l_copy.size = sizeof(monitor_copy);
    l_copy.file = own_file();
    l_copy.domon = entry::domon;
    l_copy.ch_dispmon = entry::ch_dispmon;
    l_copy.dispmon_parse = entry::dispmon_parse;
    l_copy.nfmtargs = entry::nfmtargs;
    l_copy.checktf = entry::dispmon_checktf;
    l_copy.dispmon = entry::dispmon_calltf;
    l_copy.writemon = entry::writemon_calltf;
    l_copy.check_num_dispmon_errors = entry::check_num_dispmon_errors_calltf;
    l_copy.do_ch_dispmon = entry::ch_dispmon_calltf;
    l_copy.parse_ch_dispmon = entry::parse_ch_dispmon_calltf;
    l_copy.check_mon = entry::check_mon_calltf;
    l_copy.enable_dispmon_finish = entry::enable_dispmon_finish_calltf;
    l_copy.dispmon_expect = entry::dispmon_expect;
    l_copy.expect_checktf = entry::dispmon_expect_checktf;
    l_copy.expect_calltf = entry::dispmon_expect_calltf;
    l_copy.dispmon_enabled = entry::dispmon_enabled;
    l_copy.dispmon_wanted = entry::dispmon_wanted;
    l_copy.dispmon_recorder = entry::dispmon_recorder;
    l_copy.recorder_calltf = entry::dispmon_recorder_calltf;
    return l_copy;
  }();
  return l_record;
}

using ServingFn = const monitor_copy *(*)() noexcept;

// Asks every loaded object that exports monitor_serving_copy, other than
// this copy, whether it serves. The main program is left out: a simulator
// that links the monitor into itself has only that one.
int ask_object(struct dl_phdr_info *p_info, size_t, void *p_found) {
  const char *l_name = p_info->dlpi_name;
  if (!l_name || !*l_name) return 0;
  void *l_handle = dlopen(l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!l_handle) return 0;
  // The handle's lookup may answer from a dependency of the object; that
  // copy is asked too, and asking twice is harmless.
  auto l_fn = reinterpret_cast<ServingFn>(dlsym(l_handle, "monitor_serving_copy"));
  const monitor_copy *l_copy = nullptr;
  if (l_fn && l_fn != &monitor_serving_copy) l_copy = l_fn();
  dlclose(l_handle);  // the simulator or a dependency still holds the object
  if (!l_copy || l_copy->size < sizeof(monitor_copy)) return 0;
  *static_cast<const monitor_copy **>(p_found) = l_copy;
  return 1;
}

// The number of objects the dynamic loader has loaded so far; 0 when it
// does not say.
int read_loads(struct dl_phdr_info *p_info, size_t p_size, void *p_loads) {
  if (p_size >= offsetof(struct dl_phdr_info, dlpi_adds) + sizeof p_info->dlpi_adds)
    *static_cast<unsigned long long *>(p_loads) = p_info->dlpi_adds;
  return 1;
}

unsigned long long loads_so_far() {
  unsigned long long l_loads = 0;
  dl_iterate_phdr(read_loads, &l_loads);
  return l_loads;
}

const monitor_copy *find_serving_copy() {
  const monitor_copy *l_found = nullptr;
  dl_iterate_phdr(ask_object, &l_found);
  return l_found;
}

}  // namespace

const monitor_copy *monitor_serving_copy() noexcept {
  return g_serving ? &own_record() : nullptr;
}

bool monitor_claim_process() {
  if (g_serving) return true;  // the same copy booted again
  if (!g_elsewhere) g_elsewhere = find_serving_copy();
  if (g_elsewhere) {
    io_printf("*** Kestrane monitor already loaded from %s; the copy in %s registers no tasks\n",
              g_elsewhere->file, own_file());
    return false;
  }
  g_serving = true;
  return true;
}

const monitor_copy *serving_entry_points() {
  if (g_serving) return &own_record();
  if (g_elsewhere) return g_elsewhere;
  // A copy that began to serve itself before any copy was booted stays so.
  if (ms.unit_tbl) return &own_record();
  // Simulators boot a copy as they load it, so a serving copy can only have
  // come with an object loaded since the last search: look again only then.
  // Until one is, this copy serves itself, or no one when it cannot reach
  // the simulator's TF routines.
  static unsigned long long l_loads_searched = 0;
  static bool l_searched = false;
  static const monitor_copy *l_until_found = nullptr;
  unsigned long long l_loads = loads_so_far();
  if (l_searched && l_loads != 0 && l_loads == l_loads_searched) return l_until_found;
  l_searched = true;
  l_loads_searched = l_loads;
  g_elsewhere = find_serving_copy();
  if (g_elsewhere) return g_elsewhere;
  l_until_found = host_tf_reachable() ? &own_record() : nullptr;
  return l_until_found;
}

void say_no_monitor() {
  static bool l_said = false;
  if (l_said) return;
  l_said = true;
  printf("ERROR(monitor): a call reached libmonitor.so, but no Kestrane monitor is loaded: "
         "load monitor.vpi (vvp -M DIR -m monitor) or libmonitor.so through cadpli; "
         "the calls are ignored\n");
  fflush(stdout);
}
