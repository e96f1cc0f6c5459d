// Small helpers shared by the unit tests.
#ifndef KESTRANE_TEST_SUPPORT_H
#define KESTRANE_TEST_SUPPORT_H

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/report.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "host.h"
#include "kestrane/monitor.h"

namespace support {

// The notice after the first of the monitor's own reports that reached a
// limit.
inline const std::string kApartHint =
    "The monitor's own warnings and errors count toward +maxerror and +maxwarning; "
    "+mon_usage_apart counts them as usage errors only";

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

// Runs f in a child process whose standard output is a packet socket, and
// gives each write that reached it as one packet. Unbuffered, every write of
// the library is a packet; fully buffered (with room for all f writes), a
// packet is what one flush wrote.
inline std::vector<std::string> writes_of(const std::function<void()> &f, bool p_buffered) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) return {"socketpair failed"};
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // A fresh stream: glibc's setvbuf does not take full effect on a stream
    // that was written before.
    if (!freopen("/dev/null", "w", stdout)) _exit(99);
    dup2(fds[1], 1);
    static char l_buf[1 << 16];
    if (p_buffered) setvbuf(stdout, l_buf, _IOFBF, sizeof l_buf);
    else setvbuf(stdout, nullptr, _IONBF, 0);
    f();
    _exit(0);  // what is still buffered is lost, as when a process dies
  }
  close(fds[1]);
  std::vector<std::string> packets;
  std::vector<char> buf(1 << 16);
  for (ssize_t n; (n = recv(fds[0], buf.data(), buf.size(), 0)) > 0;) {
    packets.emplace_back(buf.data(), static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return packets;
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

// The reasons of the verdict so far; none when the run passes.
inline std::vector<std::string> reasons() {
  Verdict v = run_verdict();
  std::vector<std::string> r;
  for (int i = 0; i < v.nreasons; ++i) r.emplace_back(v.reasons[i]);
  if (v.failed != !r.empty()) r.emplace_back("(failed flag disagrees with the reasons)");
  return r;
}

inline UnitInfo *unit(const char *name) { return static_cast<UnitInfo *>(ht_get(ms.unit_tbl, name)); }

// The enables of a unit as a string of 50 '0'/'1' characters, tag 0 first.
inline std::string enables(const UnitInfo *u) {
  std::string s;
  for (uint32_t e : u->enables->enable) s += e ? '1' : '0';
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
