/*
 * Checks how an operation behaves when a chosen allocation fails, by running it in a forked child
 * and comparing what comes back with a list of expected steps. The child's standard output and
 * error go to scratch files, while its finish requests, injection flag and leak result travel
 * through a pipe as one line of text. The parent reads all of these after the fork and turns them
 * into test expectations. Because each attempt has its own process, neither an exit nor damaged
 * state carries over to the next.
 */
#include "walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"

// LeakSanitizer's on-demand check, present when the tests run under it.
extern "C" int __lsan_do_recoverable_leak_check(void) __attribute__((weak));

namespace walk {
namespace {

struct Run {
  int exit_status = -1;  // -1 when the child did not exit normally
  bool returned = false;  // op returned and the child reported
  std::string out;
  std::string err;
  int finishes = 0;
  bool injected = false;  // the Nth allocation existed and was failed
  int leaks = 0;          // 1 when LeakSanitizer found unreachable memory
};

// Rewinds first, since the child's writes moved the file offset that both processes share. On a
// pipe the seek fails harmlessly and reading goes on until every write end is closed.
std::string read_all(int fd) {
  std::string s;
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  return s;
}

// The name is removed at once, so the file disappears when its last descriptor is closed, even if
// the child dies early.
int scratch_file() {
  char name[] = "/tmp/walk-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  return fd;
}

Run run_once(const std::function<void()> &setup, const std::function<void()> &op, int nth) {
  int out_fd = scratch_file();
  int err_fd = scratch_file();
  int report[2];
  if (out_fd < 0 || err_fd < 0 || pipe(report) != 0) {
    ADD_FAILURE() << "no scratch files";
    return {};
  }
  // Empties the stdio buffers before the fork; otherwise the child would inherit pending text and
  // print it a second time.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    setup();
    // Setup's buffered text must leave while descriptor 1 is still /dev/null, or it would land in
    // the captured output.
    fflush(nullptr);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    int finishes = host::finish_requests();
    host::alloc::arm(nth);
    op();
    bool injected = host::alloc::failed();
    host::alloc::disarm();
    fflush(nullptr);
    // Memory that the library still holds is reachable from its state; anything
    // else left behind by the failure is a leak.
    int leaks = __lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() ? 1 : 0;
    dprintf(report[1], "%d %d %d", host::finish_requests() - finishes, injected ? 1 : 0, leaks);
    // Skips exit handlers and static destructors, which belong to the parent's test run.
    _exit(0);
  }
  // With this copy of the write end open, the read below would never see end of file.
  close(report[1]);
  Run r;
  std::string reported = read_all(report[0]);
  close(report[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  int injected = 0;
  // A child that ends inside op writes no report, so fewer than three fields are parsed and
  // returned stays false.
  r.returned = sscanf(reported.c_str(), "%d %d %d", &r.finishes, &injected, &r.leaks) == 3;
  r.injected = injected != 0;
  r.out = read_all(out_fd);
  r.err = read_all(err_fd);
  close(out_fd);
  close(err_fd);
  return r;
}

// perror's line: the message, ": ", the system's text of errno, a newline.
bool is_perror_line(const std::string &err, const std::string &message) {
  std::string head = message + ": ";
  return err.compare(0, head.size(), head) == 0 && err.size() > head.size() &&
         err.find('\n') == err.size() - 1;
}

}  // namespace

Step silent(const std::string &out) { return {out, "", 0, -1}; }
Step reported(const std::string &out, int finishes) { return {out, "", finishes, -1}; }
Step table_report(const std::string &perror, const std::string &out, int finishes) {
  return {out, perror, finishes, -1};
}
Step exits(const std::string &out) { return {out, "", 0, 1}; }

void run(const std::function<void()> &setup, const std::function<void()> &op,
         const std::vector<Step> &steps, const std::string &complete_out) {
  // One pass more than there are steps: two steps give nth 1, 2 and 3, and the third must complete
  // with nothing injected.
  for (size_t i = 0; i <= steps.size(); ++i) {
    int nth = static_cast<int>(i) + 1;
    SCOPED_TRACE("allocation " + std::to_string(nth) + " failed");
    Run r = run_once(setup, op, nth);
    if (i == steps.size()) {
      ASSERT_TRUE(r.returned) << "exit status " << r.exit_status << "\n" << r.out << r.err;
      EXPECT_FALSE(r.injected) << "the operation makes more allocations than the walk lists";
      EXPECT_EQ(r.out, complete_out);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.finishes, 0);
      EXPECT_EQ(r.leaks, 0);
      break;
    }
    const Step &s = steps[i];
    EXPECT_EQ(r.out, s.out);
    if (s.exit_status >= 0) {
      EXPECT_FALSE(r.returned);
      EXPECT_EQ(r.exit_status, s.exit_status) << r.err;
      continue;
    }
    ASSERT_TRUE(r.returned) << "exit status " << r.exit_status << "\n" << r.err;
    EXPECT_TRUE(r.injected) << "the operation completed before allocation " << nth;
    EXPECT_EQ(r.finishes, s.finishes);
    EXPECT_EQ(r.leaks, 0) << r.err;
    if (s.perror.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(is_perror_line(r.err, s.perror)) << r.err;
    }
  }
}

}  // namespace walk
