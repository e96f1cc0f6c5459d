// The interface a host implements: what the core asks of the simulator
// beyond the monitor's own state. The core owns it; each host gives it, and
// the fake host of the tests gives it in the unit tests: vpi_common/ reads
// it through VPI for every real host, with what differs in each host's own
// folder (pli/, the PLI 1.0 library under cadpli; vpi/, the VPI module; dpi/,
// the DPI-C library). The TF routines come from veriuser.h.
//
// A host reaches the monitor only through this header, the one of what a
// host may ask of the core (core/for_hosts.h), and the exported names
// (kestrane/monitor.h); never the core's other headers, the entry layer or
// the sinks.
#ifndef KESTRANE_CORE_HOST_H
#define KESTRANE_CORE_HOST_H

#include <cstdint>

// The simulation time now, in ticks of the simulation's precision: exact over
// the whole unsigned 64-bit range.
uint64_t host_time_ticks();

// The simulation's time precision as a power of ten of seconds (-12 for 1 ps).
int host_time_precision();

// The simulator's name, with its version in *p_version; NULL (and *p_version
// NULL) when it does not say.
const char *host_simulator(const char **p_version);

// The source file of the current task call, with its line in *p_line; NULL
// (and *p_line 0) when there is no current call or the simulator gives no
// location. The text belongs to the simulator: copy it before the next call.
const char *host_call_file(int *p_line);

// Whether the calling thread is one on which the simulator runs the
// monitor's tasks, so that the simulator may be asked about its current task
// call: for the hosts whose simulator calls from one thread, the thread that
// loaded the library; for the DPI-C library, a thread inside a DPI function
// that the model called. A call of the C API from another thread has no
// current task call, and gets the time of the simulator's last call.
bool host_on_simulator_thread();

// Runs on the simulator's thread, under the monitor's lock, what a call from
// another thread had to leave to it: the callbacks it asked for, which the
// simulator takes from its own thread only. Every task call and callback of
// the simulator runs it first.
void host_catch_up();

// The simulator's command line as argc, with the words in *p_argv (owned by
// the simulator); 0 when the simulator gives none.
int host_command_line(char ***p_argv);

// Whether this copy can reach the TF routines it calls. A host with a TF
// layer of its own always can. The PLI 1.0 library, which leaves them to the
// simulator, can only when something in the process gives them: not when it
// came in only as a dependency of a user's module and no monitor was loaded,
// where its first TF call would end the process in the dynamic loader.
bool host_tf_reachable();

// Makes the simulator process exit with p_status when it ends. False when the
// simulator offers no way to do so; its own status then stands.
bool host_set_exit_status(int p_status);

// Runs p_fn once when the simulation ends, however it ends. False when the
// simulator cannot call back.
bool host_at_end_of_simulation(void (*p_fn)());

// Runs p_fn once when the simulation starts: after the design is compiled,
// before its first time step, with the command line there to read. False when
// the simulator cannot call back then.
bool host_at_start_of_simulation(void (*p_fn)());

// The name of the design's top-level module (of the one that holds other
// modules, when there are several); NULL when the simulator does not tell,
// or not yet (before the design is compiled). The text is the host's until
// the next call.
const char *host_top_module();

// The errors the simulator counted itself ($error, failed assertions, the
// $fatal that ends the run), as far as the monitor can see them: 0 when the
// simulator counts none or does not tell.
int host_simulator_errors();

// How the testbench or the simulator itself ended the run, rather than
// getting to its end: "$fatal", "$stop" (a $stop that ends the run; a
// Verilator model ends $fatal and an $error at its error limit this way
// too, and aborts the process, while the end-of-run work runs in its last
// callback) or "the simulator" (a fatal error of its own, such as a design
// that does not converge); NULL otherwise.
const char *host_simulator_end();

// Whether the simulator, whose own handler gets p_signal (SIGTERM, SIGINT,
// SIGHUP), ends the run on it: vvp pauses at its prompt on SIGINT unless run
// with -n or -N. Called from a signal handler: it only reads plain values.
bool host_signal_ends_run(int p_signal);

// Puts the monitor in front of the simulator's own tasks that count an error
// or end the run ($error, $fatal, $stop), where it must be to see them for
// host_simulator_errors and host_simulator_end; what each task prints and
// does stays the simulator's own. Called once, at boot; a no-op where the
// host learns of them otherwise.
void host_watch_simulator_tasks();

// Runs p_fn once at the end of the current time step, after every event of
// it. False when the simulator cannot call back.
bool host_at_end_of_time_step(void (*p_fn)());

// Whether the simulator calls back at the end of a time step at all.
bool host_has_end_of_time_step();

// The filter's answer for some unit, tag or instance may have changed (an
// enable, a unit's record or its configured state, a scope rule, a waiver):
// a host that keeps answers of the filter between calls (cDispmonWanted's,
// per call site) drops them. Called under the lock of the host that
// serializes the monitor.
void host_filter_changed();

// Whether host_time_ticks gives the time of the current call at every call of
// the monitor, so that a later time seen by a call marks the end of the
// earlier time steps.
bool host_tells_time_of_calls();

// What an argument of the current task call is, as far as the monitor must
// know before it hands the argument to a TF routine: the routines of some
// simulators give stale texts for reals and abort on some reads and writes.
enum HostArgKind {
  kArgUnknown,      // the host cannot tell; the TF routines' type codes stand
  kArgLiteral,      // a literal string, or a string-valued function call
  kArgStringParam,  // a parameter or localparam whose value is a string
  kArgStringVar,    // a SystemVerilog string variable
  kArgReal,         // a real constant, expression or function call ($realtime)
  kArgRealVar,      // a real variable
  kArgRealParam,    // a parameter or localparam whose value is a real
  kArgTimeFunc,     // $time or $stime
  kArgVariable,     // a bit-valued variable the monitor can write: a reg, an
                    // integer, a time variable, a memory word whose index is
                    // in range, a select of a variable
  kArgOther,        // any other value: a net, a number, a bit-valued parameter,
                    // an expression, a memory word whose index is x or out of range
};

// The kind of argument p_n (1 to tf_nump()) of the current task call;
// kArgUnknown when there is no current call or the host cannot tell.
HostArgKind host_arg_kind(int p_n);

// A handle of argument p_n (1 to tf_nump()) of the current task call that
// stays good for every later call of the same call site, to read the
// argument's value with host_arg_int; NULL when the host keeps none.
const void *host_arg_handle(int p_n);

// The value now of the bit-valued argument behind p_handle, as tf_getp gives
// it: the low 32 bits, x and z bits read as 0.
int32_t host_arg_int(const void *p_handle);

// The text of the value of argument p_n (1 to tf_nump()) of the current task
// call, as tf_strgetp gives it for p_letter ('b', 'o', 'd', 'h' and upper
// case), or as tf_getcstringp for 's'; NULL when there is none. The host
// finds the argument at a cost that does not grow with p_n. The text is the
// host's until its next value read.
const char *host_arg_text(int p_n, char p_letter);

// What host_arg_bits says of a value of bits: its width, when every read of
// it gives that many digits (0: not known), and whether it is signed.
struct HostBits {
  uint32_t width;
  bool is_signed;
};

// When argument p_n (1 to tf_nump()) of the call being checked is a value of
// bits that the host reads with host_arg_binary: a handle of it that stays
// good for every later call of the same call site, with its shape in
// *p_bits; NULL otherwise.
const void *host_arg_bits(int p_n, HostBits *p_bits);

// The bits now of the argument behind p_handle (of host_arg_bits), as binary digits, most significant first: '0',
// '1', 'x' or 'z'; NULL when the host gives none. The text is the host's
// until its next value read.
const char *host_arg_binary(const void *p_handle);

// Whether argument p_n (1 to tf_nump()) of the call being checked is a
// bit-valued constant whose value the simulator holds already (a number, or
// numbers and parameters folded into one), so that no call of the site can
// see another value; *p_value is then that value as host_arg_int gives it.
bool host_arg_constant_int(int p_n, int32_t *p_value);

#endif
