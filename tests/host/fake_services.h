// The host services of the fake hosts (unit tests, fuzz targets, benchmarks):
// settable values in place of what a simulator reads through VPI, and the
// callbacks the library registered, run when a test says so.
#ifndef KESTRANE_FAKE_SERVICES_H
#define KESTRANE_FAKE_SERVICES_H

#include <cstdint>
#include <string>
#include <vector>

namespace fake_services {

void set_time_ticks(uint64_t ticks);
void set_precision(int power_of_ten);
// The location of the current call; an empty file means none.
void set_call_file(const std::string &file, int line);
// The command line; the plusargs of the fake host are separate.
void set_command_line(std::vector<std::string> words);
// Whether host_tf_reachable says yes (at the start: yes).
void set_tf_reachable(bool reachable);
// Whether host_set_exit_status works, and the last status it was given (-1: none).
void set_exit_status_supported(bool supported);
int exit_status();
// How often the library asked for the time (host_time_ticks) and for the
// call's location (host_call_file) since the start.
int time_reads();
int location_reads();
// The kinds host_arg_kind gives for arguments 1, 2, ...; kArgUnknown beyond
// them (and at the start).
void set_arg_kinds(std::vector<int> kinds);
// Argument n's value as binary digits, read through a kept handle
// (host_arg_bits, host_arg_binary) by the call sites checked from then on;
// a later set changes what the kept handle reads. Cleared by reset.
void set_arg_digits(int n, const std::string &digits, bool is_signed = false);
void clear_arg_digits();
// Whether the fake calls back at the end of a time step (at the start: yes).
void set_end_of_time_step_supported(bool supported);
// Whether the fake tells the time of each call (at the start: yes).
void set_time_of_calls_told(bool told);
// The errors the simulator counted itself (at the start: 0), and how it
// ends the run itself ("$stop", "the simulator"; at the start: NULL, a
// normal end).
void set_simulator_errors(int count);
void set_simulator_end(const char *how);
// The name host_top_module gives (empty, as at the start: none).
void set_top_module(const std::string &name);
// What host_signal_ends_run says (at the start: yes).
void set_signal_ends_run(bool ends);
// Runs, then forgets, the callbacks registered for each event.
void end_time_step();
void end_simulation();
void start_simulation();
// Back to the start values: time 0, precision -12, no location, no command
// line, no status, no callbacks.
void reset();

}  // namespace fake_services

#endif
