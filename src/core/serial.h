// The lock that serializes the monitor.
//
// The simulator calls the monitor from its one simulation thread, but other
// code in its process may not: C code on a thread of its own, a Python thread
// whose foreign calls run while the simulator runs (ctypes releases Python's
// interpreter lock around each), a multi-threaded Verilator model. Every
// entry point of this copy (the task handlers, the C API, the DPI-C
// functions) and every callback of the simulator into the monitor runs under
// this one lock, so that a second caller waits for the call in progress
// instead of racing it. The monitor's state (the unit table, the counts, the
// line state, the sinks) is read and changed only under it; the enables
// epoch (units.h) is also read without it.
//
// The lock is recursive: the monitor calls its own entry points (a DPI-C
// function runs a task's handler; a fault that ends the process runs the
// end-of-run work at exit on the same thread). Code that runs under it must
// not wait for another thread that may call the monitor.
#ifndef KESTRANE_CORE_SERIAL_H
#define KESTRANE_CORE_SERIAL_H

// Holds the lock for its lifetime.
class MonitorLock {
 public:
  MonitorLock();
  ~MonitorLock();
  MonitorLock(const MonitorLock &) = delete;
  MonitorLock &operator=(const MonitorLock &) = delete;
};

// Takes the lock, and gives it back: what MonitorLock does over its lifetime,
// for the door of the hosts (core/for_hosts.h).
void monitor_lock_take();
void monitor_lock_give();

// Runs p_fn(p_args...) under the lock: the shape of an entry point of this
// copy that other copies reach through their record of it (copies.h).
template <auto F>
struct Serialized;
template <typename R, typename... A, R (*F)(A...) noexcept>
struct Serialized<F> {
  static R call(A... p_args) noexcept {
    MonitorLock l_lock;
    return F(p_args...);
  }
};

#endif
