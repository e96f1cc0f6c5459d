// One monitor per process: the claim at boot, the search for the copy that
// serves, and the record that this copy gives to the others (copies.h).
//
// Invariant: at most one of g_serving and g_elsewhere is set, and once set
// neither changes again, so every call of this copy goes the same way for
// the rest of the run. Before either is set, calls that find no monitor to
// reach are ignored, never served with TF routines that are not there.
#include "copies.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstdio>

#include <veriuser.h>

#include "expect.h"
#include "host_services.h"
#include "units.h"

namespace {

bool g_serving = false;                     // this copy's tasks are registered
const monitor_copy *g_elsewhere = nullptr;  // the copy that serves, when another

const char *own_file() {
  Dl_info l_info{};
  if (!dladdr(reinterpret_cast<void *>(&monitor_serving_copy), &l_info) || !l_info.dli_fname)
    return "";
  return l_info.dli_fname;
}

monitor_copy make_record() {
  monitor_copy l_copy{};
  l_copy.size = sizeof(monitor_copy);
  l_copy.file = own_file();
  l_copy.domon = cDomon;
  l_copy.ch_dispmon = ch_dispmon;
  l_copy.dispmon_parse = dispmon_parse;
  l_copy.nfmtargs = monitor_nfmtargs;
  l_copy.checktf = monitor_checktf;
  l_copy.dispmon = do_dispmon_mon;
  l_copy.writemon = do_writemon_mon;
  l_copy.check_num_dispmon_errors = check_num_dispmon_errors;
  l_copy.do_ch_dispmon = do_ch_dispmon;
  l_copy.parse_ch_dispmon = parse_ch_dispmon;
  l_copy.check_mon = check_mon;
  l_copy.enable_dispmon_finish = enable_dispmon_finish;
  l_copy.dispmon_expect = dispmon_expect;
  l_copy.expect_checktf = dispmon_expect_checktf;
  l_copy.expect_calltf = do_dispmon_expect;
  l_copy.dispmon_enabled = cDispmonEnabled;
  return l_copy;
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

// The stand-in for a monitor while none is loaded that this copy can reach:
// the first call says so in one line, and every call is ignored.
void say_no_monitor() {
  static bool l_said = false;
  if (l_said) return;
  l_said = true;
  printf("ERROR(monitor): a call reached libmonitor.so, but no Kestrane monitor is loaded: "
         "load monitor.vpi (vvp -M DIR -m monitor) or libmonitor.so through cadpli; "
         "the calls are ignored\n");
  fflush(stdout);
}

int no_task() noexcept {
  say_no_monitor();
  return 0;
}

const monitor_copy *no_monitor() {
  static const monitor_copy l_record = [] {
    monitor_copy l_copy{};
    l_copy.size = sizeof(monitor_copy);
    l_copy.file = "";
    l_copy.domon = [](int, const char *, int, const char *, va_list) noexcept { say_no_monitor(); };
    l_copy.ch_dispmon = [](const char *, int, int) noexcept { return no_task(); };
    l_copy.dispmon_parse = [](const char *, int, int, const char *) noexcept -> char * {
      say_no_monitor();
      return nullptr;
    };
    l_copy.nfmtargs = [](const char *) noexcept -> size_t { return 0; };
    l_copy.checktf = no_task;
    l_copy.dispmon = no_task;
    l_copy.writemon = no_task;
    l_copy.check_num_dispmon_errors = no_task;
    l_copy.do_ch_dispmon = no_task;
    l_copy.parse_ch_dispmon = no_task;
    l_copy.check_mon = no_task;
    l_copy.enable_dispmon_finish = no_task;
    l_copy.dispmon_expect = [](const char *, int, int, const char *) noexcept { return no_task(); };
    l_copy.expect_checktf = no_task;
    l_copy.expect_calltf = no_task;
    l_copy.dispmon_enabled = [](const char *, int) noexcept { return no_task(); };
    return l_copy;
  }();
  return &l_record;
}

}  // namespace

const monitor_copy *monitor_serving_copy() noexcept {
  static const monitor_copy l_record = make_record();
  return g_serving ? &l_record : nullptr;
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

const monitor_copy *monitor_elsewhere() {
  if (g_serving || g_elsewhere) return g_elsewhere;
  // A copy that began to serve itself before any copy was booted stays so.
  if (ms.unit_tbl) return nullptr;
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
  l_until_found = host_tf_reachable() ? nullptr : no_monitor();
  return l_until_found;
}
