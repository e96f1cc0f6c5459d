// What a host may ask of the core (for_hosts.h): each call hands on to the
// core's own module for it.
#include "core/for_hosts.h"

#include <cstdarg>

#include "core/alloc.h"
#include "core/format_values.h"
#include "core/messages.h"
#include "core/scopes.h"
#include "core/serial.h"
#include "core/startup.h"
#include "core/units.h"
#include "sinks/sinks.h"

void *core_malloc(size_t p_size) noexcept { return mon_malloc(p_size); }

// As with realloc, NULL leaves p_block allocated, so the caller must keep the old pointer until
// the result is checked.
void *core_realloc(void *p_block, size_t p_size) noexcept { return mon_realloc(p_block, p_size); }

CoreLock::CoreLock() { monitor_lock_take(); }

CoreLock::~CoreLock() { monitor_lock_give(); }

// Unlike core_notice, this does not build the unit table first: the line belongs to no unit.
void core_line(const char *p_fmt, ...) {
  va_list l_args;
  va_start(l_args, p_fmt);
  out_vprintf(p_fmt, l_args);
  va_end(l_args);
}

void core_flush() { sinks_flush(); }

void core_notice(const char *p_fmt, ...) {
  ensure_unit_table();
  va_list l_args;
  va_start(l_args, p_fmt);
  send_formatted(1, kDispUnit, kTagNotice, p_fmt, l_args);
  va_end(l_args);
}

// One rule anywhere makes this true, whichever instance the host is asking about.
bool core_rules_by_scope() { return scope_rule_count() != 0; }

char *core_radix_text(const char *p_digits, size_t p_width, bool p_signed, char p_letter,
                      char **p_buf, size_t *p_size) {
  // The letter becomes a digit group here and is not checked, so the caller must pass only the
  // letters the header lists.
  return digits_text_into(p_digits, p_width, p_signed, radix_group(p_letter), p_buf, p_size);
}
