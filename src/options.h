// The start-up options and the monitor spec.
#ifndef KESTRANE_OPTIONS_H
#define KESTRANE_OPTIONS_H

#include <cstdint>

// Reads every start-up option from the plusargs and applies it; runs once,
// inside init_unit_tbl.
void parse_dispmon_plusargs();
// Compares the plusargs of the simulator's command line with the list of the
// library's options and sends a notice for each that looks like an option but
// is written wrong, or repeats one of which only the first counts. Does
// nothing when the simulator gives no command line.
void check_plusarg_mistakes();
// Reads the value of +maxerror or +maxwarning as the start-up pass does: as
// strtoul in base 10 reads an unsigned 32-bit number, the bits kept (0 when
// the text holds no number).
int32_t read_limit(const char *p_text);
// Applies each item of a monitor spec; str is a private copy, cut in place.
void scan_n_chdispmon(char *str);

#endif
