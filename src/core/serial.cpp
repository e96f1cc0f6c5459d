#include "core/serial.h"

#include <mutex>

namespace {

// Made on first use and never destroyed: exit handlers and the destructors
// of other libraries may still call the monitor after this library's own
// static objects are gone.
std::recursive_mutex &monitor_mutex() {
  static auto *l_mutex = new std::recursive_mutex();
  return *l_mutex;
}

}  // namespace

MonitorLock::MonitorLock() { monitor_mutex().lock(); }

MonitorLock::~MonitorLock() { monitor_mutex().unlock(); }

void monitor_lock_take() { monitor_mutex().lock(); }

void monitor_lock_give() { monitor_mutex().unlock(); }
