#include "sinks/junit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sinks/json.h"
#include "sinks/sinks.h"
#include "sinks/text_out.h"

namespace {

// Text for an attribute or an element: the five special characters escaped,
// the bytes that XML 1.0 does not allow (control bytes other than tab,
// newline and carriage return) left out.
void write_xml_text(FILE *f, const char *p_text) {
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_text); *c; ++c) {
    switch (*c) {
      case '&': fputs("&amp;", f); break;
      case '<': fputs("&lt;", f); break;
      case '>': fputs("&gt;", f); break;
      case '"': fputs("&quot;", f); break;
      case '\'': fputs("&apos;", f); break;
      default:
        if (*c < 0x20 && *c != '\t' && *c != '\n' && *c != '\r') break;
        if (*c == 0x7f) break;
        fputc(*c, f);
    }
  }
}

void write_attr(FILE *f, const char *p_name, const char *p_value) {
  fprintf(f, " %s=\"", p_name);
  write_xml_text(f, p_value ? p_value : "");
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
                const char *p_timestamp, const char *p_hostname) {
  fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", f);
  fprintf(f, "<testsuites tests=\"1\" failures=\"%d\" errors=\"%d\" time=\"%.3f\">\n", p_failures,
          p_errors, p_seconds);
  fputs("  <testsuite", f);
  write_attr(f, "name", p_suite);
  fprintf(f, " tests=\"1\" failures=\"%d\" errors=\"%d\" skipped=\"0\" time=\"%.3f\"", p_failures,
          p_errors, p_seconds);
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

void close_all(FILE *f) { fputs("    </testcase>\n  </testsuite>\n</testsuites>\n", f); }

// Writes through p_write into a file beside p_path, then renames it over
// p_path. One line names the path and the reason of a failure.
template <typename Write>
bool replace_file(const char *p_path, Write p_write) {
  char l_part[4096];
  if (snprintf(l_part, sizeof l_part, "%s.part", p_path) >= static_cast<int>(sizeof l_part)) {
    out_printf("ERROR(mon_junit): the path \"%s\" is too long\n", p_path);
    return false;
  }
  FILE *f = fopen(l_part, "w");
  if (!f) {
    out_printf("ERROR(mon_junit): cannot open \"%s\" for writing: %s\n", l_part, strerror(errno));
    return false;
  }
  p_write(f);
  bool l_ok = !ferror(f);
  int l_errno = errno;
  if (fclose(f) != 0 && l_ok) {
    l_ok = false;
    l_errno = errno;
  }
  if (l_ok && rename(l_part, p_path) != 0) {
    l_ok = false;
    l_errno = errno;
  }
  if (!l_ok) {
    out_printf("ERROR(mon_junit): cannot write \"%s\": %s\n", p_path, strerror(l_errno));
    remove(l_part);
  }
  return l_ok;
}

}  // namespace

bool junit_write_placeholder(const char *p_path, const char *p_suite, const char *p_test,
                             const char *p_timestamp, const char *p_hostname) {
  return replace_file(p_path, [&](FILE *f) {
    open_suite(f, p_suite, 0, 1, 0.0, p_timestamp, p_hostname);
    open_case(f, p_suite, p_test, 0.0);
    fputs("      <error type=\"NOT_FINISHED\" message=\"the simulation did not finish\">"
          "the simulation did not finish</error>\n",
          f);
    close_all(f);
  });
}

bool junit_write_result(const char *p_path, const JunitRun &p_run) {
  return replace_file(p_path, [&](FILE *f) {
    int l_failures = p_run.failed && !p_run.is_error ? 1 : 0;
    int l_errors = p_run.failed && p_run.is_error ? 1 : 0;
    open_suite(f, p_run.suite, l_failures, l_errors, p_run.seconds, p_run.timestamp,
               p_run.hostname);
    fputs("    <properties>\n", f);
    for (size_t i = 0; i < p_run.nproperties; ++i) {
      fputs("      <property", f);
      write_attr(f, "name", p_run.properties[i].name);
      write_attr(f, "value", p_run.properties[i].value);
      fputs("/>\n", f);
    }
    if (p_run.argc) write_argv_property(f, p_run.argv, p_run.argc);
    fputs("    </properties>\n", f);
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
