// The failure signature of a run: its first failing event (a shown or muted
// error, a usage error, a missing expectation, a limit reached) by type,
// unit, call site and text, with the parts of the text that vary from run to
// run masked, and an 8-hex-digit hash of these. Runs that fail on the same
// check with other values have the same signature.
#ifndef KESTRANE_CORE_SIGNATURE_H
#define KESTRANE_CORE_SIGNATURE_H

#include <cstddef>

#include "sinks/report_text.h"

// Keeps signatures from now on: something shows or records them.
void signature_keep();
// Whether a failing event would still be kept: kept on and none yet.
bool signature_open();

// The failing event p_type ("ERROR", "MUTED", "USAGE", "MISSING", "LIMIT")
// of p_unit (or NULL) at p_file:p_line (or NULL), with its text p_text (or
// NULL): kept when it is the first.
void signature_note(const char *p_type, const char *p_unit, const char *p_file, int p_line,
                    const char *p_text);

// The signature of that event into *p_out, whatever came before.
void signature_make(RunSignature *p_out, const char *p_type, const char *p_unit,
                    const char *p_file, int p_line, const char *p_text);

// Keeps the first failing messages from now on (at most kFailingLines lines).
constexpr int kFailingLines = 20;
void signature_keep_lines();
// A failing message: its tag string and text; kept while there is room.
void signature_line(const char *p_tag_string, const char *p_text);
// The failing messages kept, one line each; *p_count gets their number.
const char *const *signature_lines(size_t *p_count);
// The lines of failing messages that came when kFailingLines were kept.
size_t signature_lines_left_out();

// The signature of the run, or NULL when no failing event was kept.
const RunSignature *run_signature();

// p_text with its varying parts masked into p_out (p_size bytes, cut short
// when longer): numbers in decimal or a radix, with a time unit or not, and
// x/z digits become <N>, a quoted value "<S>", a control byte a blank.
void signature_mask(const char *p_text, char *p_out, size_t p_size);

#endif
