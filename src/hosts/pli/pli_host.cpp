// Whether the PLI 1.0 library can reach the simulator's TF routines.
//
// The library leaves them undefined, and the dynamic loader binds each at its
// first call: from the simulator's global symbols, or from the objects that
// came in with the library. A simulator that boots the library gives them so;
// when the library came in only as a dependency of a user's module and no
// monitor was loaded, nothing does, and the first call would end the process
// with "undefined symbol".
#include "hosts/pli/pli_host.h"

#include <dlfcn.h>

#include "core/host.h"

const char *const kPliRoutines[] = {
    "tf_nump",   "tf_typep",    "tf_getcstringp", "tf_getp",          "tf_putp",
    "tf_strgetp", "tf_getinstance", "tf_mipname", "tf_strgettime", "tf_dofinish",
    "mc_scan_plusargs", "io_printf",
};
const size_t kPliRoutineCount = sizeof kPliRoutines / sizeof kPliRoutines[0];

namespace {

// Whether p_name is defined where the loader would bind this library's call:
// in the global scope, or in the library's own group of objects (p_own).
bool defined(void *p_own, const char *p_name) {
  return dlsym(RTLD_DEFAULT, p_name) || (p_own && dlsym(p_own, p_name));
}

}  // namespace

bool host_tf_reachable() {
  Dl_info l_info{};
  void *l_own = nullptr;
  if (dladdr(reinterpret_cast<void *>(&host_tf_reachable), &l_info) && l_info.dli_fname)
    l_own = dlopen(l_info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  bool l_all = true;
  for (size_t i = 0; i < kPliRoutineCount; ++i) {
    if (!defined(l_own, kPliRoutines[i])) l_all = false;
  }
  if (l_own) dlclose(l_own);  // the simulator still holds the library
  return l_all;
}
