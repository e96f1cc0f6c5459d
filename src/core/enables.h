// Changes of enables: for one unit, for all units ("all"), and the items of a
// monitor spec ("unit=level=value,...").
//
// A change with value 1 switches on the given tag and every tag above it (for
// one unit it also switches off the tags below); value 0 switches off the one
// tag. Tag 0 is never changed.
#ifndef KESTRANE_CORE_ENABLES_H
#define KESTRANE_CORE_ENABLES_H

// Changes the enables of l_unit_name (or of every unit for "all") as
// $ch_dispmon does; a tag outside 1 to 49, a value other than 0 and 1 or a
// NULL name gets one line and changes nothing. Builds the unit table when
// there is none yet (the start-up pass, startup.h). Returns 0.
int change_enables(const char *l_unit_name, int l_tag, int l_value);

// Adds a scope rule (scopes.h): the change of l_unit_name (or "all") that
// change_enables would make, for the instances whose path matches p_pattern
// only, with a notice that names the scope. Checked as change_enables is,
// and an empty pattern gets one line. Returns 0.
int change_enables_in_scope(const char *p_pattern, const char *l_unit_name, int l_tag,
                            int l_value);

// Applies each item of a monitor spec; str is a private copy, cut in place.
// p_origin names where the monitor spec comes from ("$parse_ch_dispmon", "+mon+"),
// as the usage errors of its items name it: 'item "cpu=60=1" of +mon+'.
// An item of another form is a warning of the unit "disp"; for the monitor spec of
// a plusarg (p_origin begins with '+'), the first item whose unit name
// failed it is followed by a notice of the rule for unit names, once per run.
void scan_n_chdispmon(char *str, const char *p_origin);
// The same for the instances whose path matches p_pattern (NULL: every
// instance, as scan_n_chdispmon).
void scan_spec_in_scope(char *str, const char *p_pattern, const char *p_origin);

// A private copy of a monitor spec, so that the scan never writes into text
// that belongs to the simulator. NULL after a reported failure.
char *copy_spec(const char *p_spec);

#endif
