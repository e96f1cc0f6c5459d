// The library's start-up options, all in one list, and the check of the
// command line against it.
#ifndef KESTRANE_CORE_OPTION_LIST_H
#define KESTRANE_CORE_OPTION_LIST_H

// Compares the plusargs of the simulator's command line with the list of the
// library's options and sends a notice for each that looks like an option but
// is written wrong, or repeats one of which only the first counts. Does
// nothing when the simulator gives no command line.
void check_plusarg_mistakes();

// Whether p_word (a plusarg without its '+') is an option of which every
// copy counts (+mon_scope, +mon_waive, +mon_require), not only the first.
bool option_counts_every_copy(const char *p_word);

#endif
