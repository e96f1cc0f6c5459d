/* Preloaded into vvp by the memory-checked end-to-end runs: dlclose does
 * nothing, so a VPI module stays mapped until the process ends, as a PLI
 * library under cadpli does. vvp unloads its VPI modules before it exits;
 * without this, everything a module still holds in its globals (the unit
 * table, the TF layer's text buffers) would look lost to the leak checkers,
 * which scan only memory that is still mapped. */
#include <dlfcn.h>

int dlclose(void *handle) {
  (void)handle;
  return 0;
}
