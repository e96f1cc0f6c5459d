// The start of the monitor: the unit table is built at the first need, and
// building it runs the start-up options pass over the plusargs.
//
// The one loop of the monitor lives here: the first operation that needs the
// unit table builds it (init_unit_tbl), building it runs the start-up pass,
// that pass changes enables (enables.h), and a change of enables for all
// units builds the table when there is none. The table pointer is set before
// the pass, so the nested changes find it and do not build it again, and
// the pass runs once per load. Its notices take the message road
// (messages.h), which never builds the table.
#ifndef KESTRANE_CORE_STARTUP_H
#define KESTRANE_CORE_STARTUP_H

// Builds the unit table with the default unit, then runs the start-up
// options pass: every option is read from the plusargs and applied, in a
// fixed order, each with its notice. On failure the table stays NULL and the
// next need tries again.
void init_unit_tbl();

// Builds the unit table when there is none yet: what every way into the
// monitor that needs the table does first.
void ensure_unit_table();

// The start of the simulation, before any need of the unit table: sets up,
// silently, what acts from the start of the run (the run's names, the log
// and the record, the placeholder of +mon_junit, the watch of the signals)
// and, when an option
// asks for work at the end of the run, the start-up pass at its end, for a
// run that never needs the table. A no-op once the table is built.
void startup_at_start_of_simulation();

// Adds a waiver (waivers.h) of p_unit at p_tag, for the messages containing
// p_text and from the instances matching p_pattern (each NULL or "" for
// any), with its notice; bad arguments get one line under p_who and are a
// usage error. Builds the table.
void add_waiver(const char *p_unit, int p_tag, const char *p_text, const char *p_pattern,
                const char *p_who = "dispmon_waive");
// Adds a required count (waivers.h) of p_count messages of p_unit at p_tag
// (-1: any tag), with its notice; bad arguments get one line under p_who
// and are a usage error. Builds the table.
void add_requirement(const char *p_unit, int p_tag, int p_count,
                     const char *p_who = "dispmon_require");

#endif
