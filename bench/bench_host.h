// A minimal simulator host for the in-process benchmarks: the TF routines the
// monitor calls, answered from one record of the current task call.
//
// Every routine is a few loads and hands back texts that the benchmark owns,
// without copying them, so the host adds almost nothing to what is timed. It
// checks nothing: the unit tests' host does that.
#ifndef KESTRANE_BENCH_HOST_H
#define KESTRANE_BENCH_HOST_H

namespace bench_host {

// One task argument: its tf_typep code, what tf_getp gives, the text that
// tf_getcstringp gives, and the texts that tf_strgetp gives for 'b', 'o',
// 'd' and 'h' (either letter case).
struct Arg {
  int type;
  int value;
  const char *text;
  const char *bin;
  const char *oct;
  const char *dec;
  const char *hex;
};

// A typical $dispmon call of six arguments, tag 5 (suppressed at start):
// $dispmon("cpu", 5, "value %h count %d name %s", value, count, name).
extern const Arg kDispmonCall[6];

// Makes args[0..nargs) the arguments of the current task call, made in the
// instance with the given hierarchical name. The array must outlive the call.
void begin_call(const Arg *args, int nargs, const char *instance);
// No task call is current: tf_getinstance gives NULL.
void end_call();
void set_time(const char *time);
// Number of tf_dofinish requests so far.
int finish_requests();

}  // namespace bench_host

#endif
