// Arguments that the simulator's own routines mishandle, recognised before
// they are handed on: Icarus's PLI 1.0 layer gives stale texts for reals and
// string variables, and aborts on the text of $time, on some radix texts of
// parameters, and on writes into expressions and into memory words whose
// index is x or out of range. Such a read gives no text, such a write is left
// out, each with one line written directly (no tag string, not counted).
//
// The look costs simulator calls, so a $dispmon or $writemon call takes it
// for its unit, its tag, its format or its values only while the
// compile-time check has seen a call site with an argument of such a kind
// there; the tasks without a check always take it.
#ifndef KESTRANE_CORE_ARGS_H
#define KESTRANE_CORE_ARGS_H

#include "core/host.h"

// Call sites whose unit (argument 1), tag (argument 2), format (argument 3)
// or values (arguments 4 on) hold an argument that needs a look before it is
// read.
extern long g_look_at_units;
extern long g_look_at_tags;
extern long g_look_at_formats;
extern long g_look_at_values;

// The kind of argument p_n, from the host or else from the TF type code.
HostArgKind arg_kind(int p_n);
// Whether argument p_n is a string: a literal, a string parameter, a string
// variable or a string-valued function call.
bool arg_is_string(int p_n);
// Looks at the arguments 1 to p_nump of a call site being checked, and
// counts the site in g_look_at_units, g_look_at_tags, g_look_at_formats or
// g_look_at_values for the arguments that need a look later.
void args_check_site(int p_nump);
// Whether the text of argument p_n (tf_getcstringp) may be read: not for a
// real or a time function.
bool arg_text_readable(int p_n);
// The integer value of argument p_n as tf_getp gives it (the low 32 bits),
// also for $time, $stime, $realtime and other reals, whose integer value
// Icarus aborts on for the time functions: theirs is read from the decimal
// text (a real rounded).
int32_t arg_int(int p_n);
// The binary digits p_text that the simulator gave for argument p_n, as the
// monitor prints them: a real's without leading zeros (Icarus gives 64 digits
// for $realtime), any other's as given.
const char *arg_binary_digits(int p_n, const char *p_text);
// Whether conversion p_letter (s, b, o, d, h, x and their capitals) of value
// argument p_n of $dispmon may be read; when not, the line that says so has
// been written, or the argument is silently unreadable (the text of a real).
bool arg_conversion_readable(int p_n, char p_letter);
// Whether argument p_n may be written with tf_putp; when not, the line that
// says so has been written for p_task.
bool arg_writable(int p_n, const char *p_task);

#endif
