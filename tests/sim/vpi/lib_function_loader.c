/* A loader of the library:function kind (as cocotb's GPI_USERS, Xcelium's
 * -loadvpi or VCS's -load take them), as a VPI module of Icarus's own: when
 * vvp loads it, it opens the library that KESTRANE_TEST_LOAD names as
 * LIBRARY:FUNCTION and calls FUNCTION, in place of vvp's reading of the
 * library's vlog_startup_routines. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void load_named(void) {
  const char *load = getenv("KESTRANE_TEST_LOAD");
  char path[4096];
  const char *colon = load ? strrchr(load, ':') : NULL;
  if (!colon || (size_t)(colon - load) >= sizeof path) {
    fprintf(stderr, "lib_function_loader: KESTRANE_TEST_LOAD is not LIBRARY:FUNCTION\n");
    exit(2);
  }
  memcpy(path, load, (size_t)(colon - load));
  path[colon - load] = '\0';
  void *library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    fprintf(stderr, "lib_function_loader: %s\n", dlerror());
    exit(2);
  }
  void (*function)(void) = (void (*)(void))dlsym(library, colon + 1);
  if (!function) {
    fprintf(stderr, "lib_function_loader: %s has no %s\n", path, colon + 1);
    exit(2);
  }
  function();
}

__attribute__((visibility("default"))) void (*vlog_startup_routines[])(void) = {load_named, NULL};
