// The road of one message, from its unit and tag to the line writer: the
// filter, the expectations, the counts and the limits. The tasks take it
// from their arguments, the direct calls from a printf-style format, and the
// monitor's own notices (the unit "disp") the direct calls' way.
//
// The unit table is built before a message takes this road; the start-up
// pass (startup.h) sends its notices here while it builds it.
#ifndef KESTRANE_CORE_MESSAGES_H
#define KESTRANE_CORE_MESSAGES_H

#include <cstdarg>

#include "core/units.h"

// What a message's unit and tag decide, before anything is rendered.
struct MessageRoute {
  UnitInfo *unit;  // the unit's record; NULL when it has none
  int type;        // the message type; MON_TYPE_NONE when the filter drops it
  bool expecting;  // an open expectation or a waiver may take it: it is rendered even
                   // when dropped
};

// Resolves the unit of a message at p_tag (0 to 49) once, and asks the
// filter and the expectations. p_site: the record of the current task call's
// site, which keeps the record of a literal unit between the calls and the
// scope rules' answer (NULL: both looked up now).
struct CallSite;
MessageRoute route_message(const char *p_unit, int p_tag, CallSite *p_site = nullptr);
// Whether the message must be rendered.
inline bool route_renders(const MessageRoute &p_route) {
  return p_route.type != MON_TYPE_NONE || p_route.expecting;
}
// A message that is not rendered: a dropped warning or error is counted.
void drop_message(const MessageRoute &p_route, int p_tag);
// Delivers a rendered message: an open expectation takes it, or it is
// counted as dropped; a shown one is printed, counted and checked against
// the limits. p_from_task: the message of the current $dispmon or $writemon
// call, which has a call location.
void deliver_message(const MessageRoute &p_route, const char *p_unit, int p_tag,
                     const char *p_text, int p_add_newline, bool p_from_task);

// The direct calls' road: the message p_fmt with p_args, of p_unit at p_tag
// (checked here), ended with a newline when p_add_newline is 1. A message
// after the end-of-run step can change the result (messages_after_end).
void send_formatted(int p_add_newline, const char *p_unit, int p_tag, const char *p_fmt,
                    va_list p_args) __attribute__((format(printf, 4, 0)));

// Has p_fn run after each message of the direct calls' road from now on:
// the report's, once the end-of-run step has decided the result, which a
// later message can change. One function; a later one replaces it.
void messages_after_end(void (*p_fn)());

// A notice of the monitor: a message of the unit "disp" at p_tag.
void notice(int p_tag, const char *p_fmt, ...) __attribute__((format(printf, 2, 3)));

// A warning or an error (p_tag kTagWarning or kTagError) of the monitor
// itself about how it is used: a compile-time check's report, a start-up
// warning about the monitor spec or the plusargs. It counts as a usage error
// of kind p_kind, and is sent as a notice, which counts it as a warning or an
// error too, toward the limits; under +mon_usage_apart it is shown without
// being counted so.
void own_report(int p_tag, const char *p_kind, const char *p_fmt, ...)
    __attribute__((format(printf, 3, 4)));

#endif
