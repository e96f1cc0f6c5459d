// The failure signature of a run: its first failing event (a shown or muted
// error, a usage error, a missing expectation, a limit reached) by type,
// unit, call site and text, and an 8-hex-digit hash of these. Runs that fail
// on the same check with other values have the same signature.
//
// The text of a message's signature is made of the message's format where
// one is known: the format's own text, with a marker for each conversion
// ("timeout on port<d> data <h>"; markers in signature_marker). Where none is
// known (a text made before the call: the value of a %s, the finished text
// of a DPI-C call or of a C call without a conversion), the text is masked
// instead: what looks like a number or a quoted value is replaced.
//
// Every text of a signature is valid UTF-8 (a byte that is not becomes
// U+FFFD, in the text, the unit and the site), holds no control byte and no
// terminal escape sequence, and is cut short only at a character's boundary;
// the example is cut the same way.
#ifndef KESTRANE_CORE_SIGNATURE_H
#define KESTRANE_CORE_SIGNATURE_H

#include <cstdarg>
#include <cstddef>

#include "core/run_result.h"

// Keeps signatures from now on: something shows or records them.
void signature_keep();
// Whether a failing event would still be kept: kept on and none yet.
bool signature_open();

// The failing event p_type ("ERROR", "MUTED", "USAGE", "MISSING", "LIMIT")
// of p_unit (or NULL) at p_file:p_line (or NULL), with its text p_text (or
// NULL: the text of the message whose values are open, when there is one):
// kept when it is the first.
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

// A test inside the run (test_cases.h) keeps its own first failing event
// beside the run's, from signature_test_begin to signature_test_end (which
// keeps it for reading).
void signature_test_begin();
void signature_test_end();
// The signature of the test in progress or of the last one ended, or NULL.
const RunSignature *test_signature();

// p_text with its varying parts masked into p_out (p_size bytes, cut short
// when longer): numbers in decimal or a radix, with their minus sign, with a
// time unit or not, and x/z digits become <N>, a quoted value "<S>", a
// control byte a blank; a terminal escape sequence is left out.
void signature_mask(const char *p_text, char *p_out, size_t p_size);

// The marker of a value of the conversion letter p_letter in a signature's
// text, of the format language or of a printf-style format: "<d>" for a
// decimal value (%d; C's %i, %u), "<h>" hexadecimal (%h, %x), "<o>" octal,
// "<b>" binary, "<c>" a character (C's %c), "<f>" a real (C's %e, %f, %g,
// %a), "<p>" a pointer (C's %p), "<t>" the time (%t), "<m>" the instance's
// name (%m); NULL for %s, whose value is masked, and for a letter that is
// none of these.
const char *signature_marker(char p_letter);

// The values of the message being rendered, while one may become the run's
// signature (an error, with no failing event kept yet). The renderer notes
// where each conversion put its text; the signature of that message is then
// made from its format. At most one is open: a message renders no other.
class SignatureValues {
 public:
  // Opens when p_open; a closed one notes nothing.
  explicit SignatureValues(bool p_open);
  ~SignatureValues();
  SignatureValues(const SignatureValues &) = delete;
  SignatureValues &operator=(const SignatureValues &) = delete;

  // The unit of the message, for a signature that has no record of it.
  void unit(const char *p_unit) { unit_ = p_unit; }
  // The renderer's note: conversion p_letter gave bytes p_start to p_end of
  // the text.
  void note(char p_letter, size_t p_start, size_t p_end);
  // The text that the notes are of, rendered from a format (p_format_known)
  // or from a text made before the call (which a format without conversions
  // may be): that one is masked.
  void rendered(const char *p_text, bool p_format_known);
  // The text p_text of a printf-style format p_format with its values
  // p_args: the signature's text is made from the format now.
  void rendered_printf(const char *p_text, const char *p_format, va_list p_args);

  // The signature's text of p_text into p_out; false when p_text is not this
  // message's.
  bool text_of(const char *p_text, char *p_out, size_t p_size) const;
  const char *text() const { return text_; }
  const char *unit_name() const { return unit_; }

 private:
  struct Span {
    size_t start, end;
    char letter;
  };
  static constexpr size_t kMaxSpans = 32;

  bool open_;
  SignatureValues *before_;
  const char *text_ = nullptr;
  const char *unit_ = nullptr;
  bool format_known_ = false;
  bool made_ = false;  // made_text_ holds the signature's text
  size_t nspans_ = 0;
  bool overflow_ = false;  // more conversions than spans: masked
  Span spans_[kMaxSpans];
  char made_text_[kSignatureTextSize];
};

// The open SignatureValues, or NULL.
SignatureValues *signature_values();

#endif
