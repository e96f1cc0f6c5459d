// The end of the run, and how the run ended.
//
// One routine runs at the end of the simulation, however it ends, in fixed
// phases: the start-up pass where the run never needed it, the end-of-run
// report, the flush of standard output, the work on
// the sinks' files, the exit status, and the release of what the monitor kept
// for the run. A module that needs work done there registers it for its
// phase; the host is asked to call back at the end of the simulation once,
// at the first registration.
#ifndef KESTRANE_CORE_LIFECYCLE_H
#define KESTRANE_CORE_LIFECYCLE_H

enum EndPhase {
  kEndStartUp,     // the start-up pass of a run that never needed the unit table before
  kEndReport,      // the end-of-run report (standard output stands where the last message left it)
  kEndFlush,       // standard output is flushed by the lifecycle itself
  kEndCloseSinks,  // after the flush (the log and the JSON-lines record stay open until the process ends)
  kEndExitStatus,  // the exit status follows the result
  kEndRelease,     // what the monitor kept for the run is freed
  kNumEndPhases,
};

// Has p_fn run in p_phase at the end of the run (once, however often it is
// registered), after the functions registered there before it; a phase takes
// any number. False when the simulator cannot call back at the end, or when
// memory ran out for the registration (said with one line).
bool at_end_of_run(EndPhase p_phase, void (*p_fn)());
// Has the end-of-run routine run when the simulation ends, with no work of
// the caller's own. False when the simulator cannot call back at the end.
bool need_end_of_run();
// The end-of-run routine: the phases in order. The host calls it.
void monitor_end_of_run();

// Has p_fn run each time the result of the run changes after the end-of-run
// routine (a message from C code's own end of the run, which the simulator
// runs after the monitor's): the result files are written again with it.
// Once however often it is registered; false when memory ran out for it
// (said with one line).
bool on_late_result(void (*p_fn)());
// The result changed after the end-of-run routine: runs those functions.
void late_result_changed();

// The status the monitor records when it ends the run for a fault rather than
// at a limit; the process exits with status 1 then.
constexpr int kFinishByFault = 3;

// The monitor ended the run: at a limit, with p_status that of its notice,
// or for a fault, with kFinishByFault.
void monitor_finished(int p_status);
// The status of the monitor's own end of the run, or 0 when it did not end it.
int monitor_finish_status();

// Says that memory ran out: the line "ERROR(monitor):Not enough memory "
// and p_what (printf's), e.g. "to copy unit name". The caller goes on
// without what it wanted, unless it ends the run then (end_run_on_fault).
void say_out_of_memory(const char *p_what, ...) __attribute__((format(printf, 1, 2)));

// Ends the simulation because the monitor cannot go on (exhausted memory, a
// broken unit table): the run counts as ended by the monitor, and the process
// exits with status 1 where the simulator allows it, unless a limit already
// ended it. The message that says why was written before.
void end_run_on_fault();
// Has p_fn run by end_run_on_fault, after the line that says why and before
// the simulation is ended, or else first in the end-of-run routine when the
// simulator ends the run itself (at $stop, or for a fatal error of its own),
// before the report (one function, run once; a later one replaces it).
void on_fault_end(void (*p_fn)());

#endif
