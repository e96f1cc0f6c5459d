// JSON text: the strings of every JSON record the library writes.
#ifndef KESTRANE_SINKS_JSON_H
#define KESTRANE_SINKS_JSON_H

#include <cstddef>

#include "sinks/text_out.h"

// Appends p_text (p_len bytes, any bytes) to p_out as a JSON string with its
// quotes: '"', '\\' and control characters escaped, valid UTF-8 as it is, and
// each byte that is not part of valid UTF-8 as the character of that value
// (\u0080 to \u00ff), so that any standard JSON parser reads every line.
void json_write_string(TextOut &p_out, const char *p_text, size_t p_len);

#endif
