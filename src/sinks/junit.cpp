#include "sinks/junit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sinks/json.h"
#include "sinks/sinks.h"
#include "sinks/streams.h"
#include "sinks/text_out.h"
#include "sinks/utf8.h"

namespace {

constexpr size_t kPathSize = 4096;

// Text for an attribute or an element, as valid UTF-8: the five special
// characters escaped; what XML 1.0 does not allow (control bytes other than
// tab, newline and carriage return, U+FFFE and U+FFFF) left out; each byte
// that is not part of valid UTF-8 replaced by U+FFFD. In an attribute, a
// newline, a tab and a carriage return are written as references, which a
// reader keeps.
void write_xml_text(FILE *f, const char *p_text, bool p_attribute = false) {
  const auto *c = reinterpret_cast<const unsigned char *>(p_text);
  size_t l_left = strlen(p_text);
  while (l_left > 0) {
    size_t l_len = utf8_length(c, l_left);
    if (l_len == 0) {
      fputs("\xef\xbf\xbd", f);
      l_len = 1;
    } else if (l_len == 3 && c[0] == 0xef && c[1] == 0xbf && c[2] >= 0xbe) {
      // U+FFFE, U+FFFF: no characters of XML
    } else if (l_len > 1) {
      fwrite(c, 1, l_len, f);
    } else {
      switch (*c) {
        case '&': fputs("&amp;", f); break;
        case '<': fputs("&lt;", f); break;
        case '>': fputs("&gt;", f); break;
        case '"': fputs("&quot;", f); break;
        case '\'': fputs("&apos;", f); break;
        case '\n': fputs(p_attribute ? "&#10;" : "\n", f); break;
        case '\t': fputs(p_attribute ? "&#9;" : "\t", f); break;
        case '\r': fputs(p_attribute ? "&#13;" : "\r", f); break;
        default:
          if (*c >= 0x20 && *c != 0x7f) fputc(*c, f);
      }
    }
    c += l_len;
    l_left -= l_len;
  }
}

void write_attr(FILE *f, const char *p_name, const char *p_value) {
  fprintf(f, " %s=\"", p_name);
  write_xml_text(f, p_value ? p_value : "", true);
  fputc('"', f);
}

// The property command_argv: the words as a JSON array of strings, so that
// a reader gets each word back whole, blanks and quotes included.
void write_argv_property(FILE *f, const char *const *p_argv, size_t p_argc) {
  char l_stack[1024];
  TextOut l_json(l_stack, sizeof l_stack);
  l_json.put('[');
  for (size_t i = 0; i < p_argc; ++i) {
    if (i) l_json.put(',');
    json_write_string(l_json, p_argv[i], strlen(p_argv[i]));
  }
  l_json.put(']');
  if (l_json.failed()) return;  // no memory for it: the property is left out
  l_json.put('\0');
  fputs("      <property", f);
  write_attr(f, "name", "command_argv");
  write_attr(f, "value", l_json.data());
  fputs("/>\n", f);
}

// The suite's opening tag with its counts.
void open_suite(FILE *f, const char *p_suite, int p_failures, int p_errors, double p_seconds,
                const char *p_timestamp, const char *p_hostname, size_t p_tests = 1) {
  fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", f);
  fprintf(f, "<testsuites tests=\"%zu\" failures=\"%d\" errors=\"%d\" time=\"%.3f\">\n", p_tests,
          p_failures, p_errors, p_seconds);
  fputs("  <testsuite", f);
  write_attr(f, "name", p_suite);
  fprintf(f, " tests=\"%zu\" failures=\"%d\" errors=\"%d\" skipped=\"0\" time=\"%.3f\"", p_tests,
          p_failures, p_errors, p_seconds);
  write_attr(f, "timestamp", p_timestamp);
  write_attr(f, "hostname", p_hostname && *p_hostname ? p_hostname : "localhost");
  fputs(">\n", f);
}

void open_case(FILE *f, const char *p_suite, const char *p_test, double p_seconds) {
  fputs("    <testcase", f);
  write_attr(f, "classname", p_suite);
  write_attr(f, "name", p_test);
  fprintf(f, " time=\"%.3f\">\n", p_seconds);
}

void close_case(FILE *f) { fputs("    </testcase>\n", f); }

void close_suite(FILE *f) { fputs("  </testsuite>\n</testsuites>\n", f); }

void close_all(FILE *f) {
  close_case(f);
  close_suite(f);
}

// The <testcase> of one test inside the run.
void write_case(FILE *f, const JunitCase &p_case, const char *p_log_path) {
  open_case(f, p_case.classname, p_case.name, p_case.seconds);
  if (p_case.failed) {
    fputs("      <failure", f);
    write_attr(f, "type", p_case.failure_type);
    write_attr(f, "message", p_case.message);
    fputc('>', f);
    write_xml_text(f, p_case.result);
    fputc('\n', f);
    write_xml_text(f, p_case.message);
    fputs("\n</failure>\n", f);
  }
  if (p_log_path) {
    fputs("      <system-out>[[ATTACHMENT|", f);
    write_xml_text(f, p_log_path);
    fputs("]]</system-out>\n", f);
  }
  close_case(f);
}

// --- the place of the file ---

// The place of the run's file: the path asked for, the path it goes to (the
// same, or beside it), and the file this run put there last.
struct Place {
  char asked[kPathSize];
  char path[kPathSize];
  bool held;  // this run put a file at path
  dev_t dev;
  ino_t ino;
};
Place g_place{};

// A path that nothing of this run may be written over: the log, the JSON
// record or standard output's file; anything but a regular file. False after
// a line said so.
bool may_write_over(const char *p_path) {
  if (const char *l_file = sink_file_named(p_path)) {
    out_printf("ERROR(mon_junit): \"%s\" is %s already\n", p_path, l_file);
    return false;
  }
  struct stat l_st;
  if (lstat(p_path, &l_st) == 0 && !S_ISREG(l_st.st_mode)) {
    out_printf("ERROR(mon_junit): \"%s\" is not a regular file; nothing is written there\n",
               p_path);
    return false;
  }
  return true;
}

// Makes the file p_path new, for writing: its descriptor, -1 when it is
// there already (errno EEXIST) or cannot be made.
int make_new(const char *p_path) {
  return fd_above_standard_streams(
      open(p_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
}

// The path beside p_path for this run: "results/x.xml" as
// "results/x.PID.xml" (a further "-N" when that is there too).
bool beside_path(const char *p_path, int p_try, char *p_out, size_t p_size) {
  const char *l_base = strrchr(p_path, '/');
  l_base = l_base ? l_base + 1 : p_path;
  const char *l_dot = strrchr(l_base, '.');
  if (!l_dot || l_dot == l_base) l_dot = l_base + strlen(l_base);
  char l_try[16] = "";
  if (p_try > 0) snprintf(l_try, sizeof l_try, "-%d", p_try + 1);
  int l_n = snprintf(p_out, p_size, "%.*s.%ld%s%s", static_cast<int>(l_dot - p_path), p_path,
                     static_cast<long>(getpid()), l_try, l_dot);
  return l_n > 0 && static_cast<size_t>(l_n) < p_size;
}

// Makes the run's file new at p_path, else beside it: its descriptor, with
// g_place.path set; -1 after a line said why.
int claim(const char *p_path, JunitPlace *p_place) {
  if (!may_write_over(p_path) || !make_folders("mon_junit", p_path)) return -1;
  *p_place = JunitPlace::kOwn;
  snprintf(g_place.path, sizeof g_place.path, "%s", p_path);
  int l_fd = make_new(p_path);
  for (int l_try = 0; l_fd < 0 && errno == EEXIST && l_try < 100; ++l_try) {
    if (!beside_path(p_path, l_try, g_place.path, sizeof g_place.path)) {
      errno = ENAMETOOLONG;
      break;
    }
    *p_place = JunitPlace::kBeside;
    l_fd = make_new(g_place.path);
  }
  if (l_fd < 0) {
    out_printf("ERROR(mon_junit): cannot create \"%s\": %s\n", g_place.path, strerror(errno));
    return -1;
  }
  if (*p_place == JunitPlace::kBeside) {
    out_printf("ERROR(mon_junit): \"%s\" is there already and not this run's: the result goes to "
               "\"%s\"\n",
               p_path, g_place.path);
  }
  return l_fd;
}

// Writes through p_write into p_fd (of g_place.path or of the file beside
// it), which it closes, and keeps which file the run put at g_place.path.
// p_part: the file beside that is renamed over g_place.path, or NULL when
// p_fd is of g_place.path itself. One line names the path and the reason of
// a failure.
template <typename Write>
bool write_file(int p_fd, const char *p_part, Write p_write) {
  FILE *f = fdopen(p_fd, "w");
  if (!f) {
    int l_errno = errno;
    close(p_fd);
    errno = l_errno;
  }
  bool l_ok = f != nullptr;
  int l_errno = errno;
  struct stat l_st {};
  if (f) {
    p_write(f);
    l_ok = fflush(f) == 0 && !ferror(f) && fstat(p_fd, &l_st) == 0;
    l_errno = errno;
    if (fclose(f) != 0 && l_ok) {
      l_ok = false;
      l_errno = errno;
    }
  }
  if (l_ok && p_part && rename(p_part, g_place.path) != 0) {
    l_ok = false;
    l_errno = errno;
  }
  if (!l_ok) {
    out_printf("ERROR(mon_junit): cannot write \"%s\": %s\n", g_place.path, strerror(l_errno));
    remove(p_part ? p_part : g_place.path);
    if (!p_part) g_place.held = false;
    return false;
  }
  g_place.held = true;
  g_place.dev = l_st.st_dev;
  g_place.ino = l_st.st_ino;
  return true;
}

// Whether the file at g_place.path is the one this run put there.
bool place_is_own() {
  struct stat l_st;
  return g_place.held && lstat(g_place.path, &l_st) == 0 && S_ISREG(l_st.st_mode) &&
         l_st.st_dev == g_place.dev && l_st.st_ino == g_place.ino;
}

}  // namespace

JunitPlace junit_write_placeholder(const char *p_path, const char *p_suite, const char *p_test,
                                   const char *p_timestamp, const char *p_hostname) {
  snprintf(g_place.asked, sizeof g_place.asked, "%s", p_path);
  g_place.held = false;
  JunitPlace l_place = JunitPlace::kFailed;
  int l_fd = claim(p_path, &l_place);
  if (l_fd < 0) return JunitPlace::kFailed;
  bool l_ok = write_file(l_fd, nullptr, [&](FILE *f) {
    open_suite(f, p_suite, 0, 1, 0.0, p_timestamp, p_hostname);
    open_case(f, p_suite, p_test, 0.0);
    fputs("      <error type=\"NOT_FINISHED\" message=\"the simulation did not finish\">"
          "the simulation did not finish</error>\n",
          f);
    close_all(f);
  });
  return l_ok ? l_place : JunitPlace::kFailed;
}

JunitPlace junit_check_place(const char *p_path) {
  if (strcmp(p_path, g_place.asked) == 0 && place_is_own()) return JunitPlace::kOwn;
  // The placeholder is gone, or another file took its place: the result is
  // made new, at the path asked for or beside it.
  if (strcmp(p_path, g_place.asked) != 0) {
    snprintf(g_place.asked, sizeof g_place.asked, "%s", p_path);
  }
  g_place.held = false;
  JunitPlace l_place = JunitPlace::kFailed;
  int l_fd = claim(p_path, &l_place);
  if (l_fd < 0) return JunitPlace::kFailed;
  // Held, empty, until the result is renamed over it.
  struct stat l_st;
  bool l_ok = fstat(l_fd, &l_st) == 0;
  close(l_fd);
  if (!l_ok) return JunitPlace::kFailed;
  g_place.held = true;
  g_place.dev = l_st.st_dev;
  g_place.ino = l_st.st_ino;
  return l_place;
}

const char *junit_place_path(const char *p_path) {
  return g_place.path[0] && strcmp(p_path, g_place.asked) == 0 ? g_place.path : p_path;
}

bool junit_write_result(const char *p_path, const JunitRun &p_run) {
  if (!place_is_own() && junit_check_place(p_path) == JunitPlace::kFailed) return false;
  // The result is written beside its place, then renamed over it. A file
  // beside that a run killed while writing it left is a regular one.
  char l_part[kPathSize + 8];
  if (snprintf(l_part, sizeof l_part, "%s.part", g_place.path) >= static_cast<int>(sizeof l_part)) {
    out_printf("ERROR(mon_junit): the path \"%s\" is too long\n", g_place.path);
    return false;
  }
  struct stat l_st;
  if (lstat(l_part, &l_st) == 0 && S_ISREG(l_st.st_mode)) remove(l_part);
  int l_fd = make_new(l_part);
  if (l_fd < 0) {
    out_printf("ERROR(mon_junit): cannot open \"%s\" for writing: %s\n", l_part, strerror(errno));
    return false;
  }
  return write_file(l_fd, l_part, [&](FILE *f) {
    bool l_run_case = p_run.ncases == 0 || p_run.run_case;
    int l_failures = l_run_case && p_run.failed && !p_run.is_error ? 1 : 0;
    int l_errors = l_run_case && p_run.failed && p_run.is_error ? 1 : 0;
    for (size_t i = 0; i < p_run.ncases; ++i) l_failures += p_run.cases[i].failed ? 1 : 0;
    open_suite(f, p_run.suite, l_failures, l_errors, p_run.seconds, p_run.timestamp,
               p_run.hostname, p_run.ncases + (l_run_case ? 1 : 0));
    fputs("    <properties>\n", f);
    for (size_t i = 0; i < p_run.nproperties; ++i) {
      fputs("      <property", f);
      write_attr(f, "name", p_run.properties[i].name);
      write_attr(f, "value", p_run.properties[i].value);
      fputs("/>\n", f);
    }
    if (p_run.argc) write_argv_property(f, p_run.argv, p_run.argc);
    fputs("    </properties>\n", f);
    for (size_t i = 0; i < p_run.ncases; ++i) write_case(f, p_run.cases[i], p_run.log_path);
    if (!l_run_case) {
      close_suite(f);
      return;
    }
    open_case(f, p_run.suite, p_run.test, p_run.seconds);
    if (p_run.failed) {
      const char *l_element = p_run.is_error ? "error" : "failure";
      fprintf(f, "      <%s", l_element);
      write_attr(f, "type", p_run.failure_type);
      write_attr(f, "message", p_run.message);
      fputc('>', f);
      for (size_t i = 0; i < p_run.nlines; ++i) {
        write_xml_text(f, p_run.lines[i]);
        fputc('\n', f);
      }
      fprintf(f, "</%s>\n", l_element);
    }
    if (p_run.log_path) {
      fputs("      <system-out>[[ATTACHMENT|", f);
      write_xml_text(f, p_run.log_path);
      fputs("]]</system-out>\n", f);
    }
    close_all(f);
  });
}
