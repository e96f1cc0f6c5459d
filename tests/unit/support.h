// Small helpers shared by the unit tests.
#ifndef KESTRANE_TEST_SUPPORT_H
#define KESTRANE_TEST_SUPPORT_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "format.h"
#include "host_services.h"
#include "options.h"
#include "output.h"
#include "text.h"
#include "units.h"

namespace support {

// Runs f and gives everything it wrote to standard output.
inline std::string output_of(const std::function<void()> &f) {
  host::StdoutCapture capture;
  f();
  return capture.take();
}

struct ChildResult {
  int exit_status;  // the child's exit status, or -1 when it did not exit normally
  std::string out;  // everything it wrote to standard output
};

// Runs f in a child process (for paths that end the process) and gives its
// exit status and standard output. A child that returns from f exits with 0.
inline ChildResult run_in_child(const std::function<void()> &f) {
  fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {-1, "pipe failed"};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    f();
    fflush(nullptr);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Builds the unit table with limits high enough to stay out of the way, and
// with nothing printed by the start-up pass.
inline void start_quietly(std::vector<std::string> extra = {}) {
  std::vector<std::string> plusargs = {"maxerror=1000", "maxwarning=1000"};
  plusargs.insert(plusargs.end(), extra.begin(), extra.end());
  host::set_plusargs(plusargs);
  host::StdoutCapture capture;
  init_unit_tbl();
}

// A task call whose arguments are the given ones.
inline void call(std::vector<host::Arg> args, const char *instance = "top.tb") {
  host::Call c;
  c.args = std::move(args);
  if (instance) c.instance = std::string(instance);
  else c.instance.reset();
  host::begin_call(std::move(c));
}

inline UnitInfo *unit(const char *name) { return static_cast<UnitInfo *>(ht_get(ms.unit_tbl, name)); }

// The enables of a unit as a string of 50 '0'/'1' characters, tag 0 first.
inline std::string enables(const UnitInfo *u) {
  std::string s;
  for (uint32_t e : u->enable) s += e ? '1' : '0';
  return s;
}

// 50 enables: tag 0 on, then the given ranges on and the rest off.
inline std::string enables_on(std::vector<std::pair<int, int>> ranges) {
  std::string s(50, '0');
  s[0] = '1';
  for (auto [lo, hi] : ranges)
    for (int i = lo; i <= hi; ++i) s[static_cast<size_t>(i)] = '1';
  return s;
}

}  // namespace support

#endif
