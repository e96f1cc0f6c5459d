// The start-up options and the monitor spec.
#ifndef KESTRANE_OPTIONS_H
#define KESTRANE_OPTIONS_H

// Reads every start-up option from the plusargs and applies it; runs once,
// inside init_unit_tbl.
void parse_dispmon_plusargs();
// Applies each item of a monitor spec; str is a private copy, cut in place.
void scan_n_chdispmon(char *str);

#endif
