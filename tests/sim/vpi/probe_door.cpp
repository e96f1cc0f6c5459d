// The probe's own copy of the TF layer asks the core's door for memory, the
// lock and value texts only; these stand in for the core there, with the
// same lock (core/serial.cpp), value texts (core/format_values.cpp) and the
// tests' failing allocator.
#include "core/alloc.h"
#include "core/for_hosts.h"
#include "core/format_values.h"
#include "core/serial.h"

CoreLock::CoreLock() { monitor_lock_take(); }

CoreLock::~CoreLock() { monitor_lock_give(); }

void *core_malloc(size_t p_size) noexcept { return mon_malloc(p_size); }

void *core_realloc(void *p_block, size_t p_size) noexcept { return mon_realloc(p_block, p_size); }

char *core_radix_text(const char *p_digits, size_t p_width, bool p_signed, char p_letter,
                      char **p_buf, size_t *p_size) {
  return digits_text_into(p_digits, p_width, p_signed, radix_group(p_letter), p_buf, p_size);
}
