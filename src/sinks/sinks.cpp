// The log file and the JSON-lines record, and standard output's writes.
//
// Each file sink is opened once, by the start-up options pass, and closed at
// the end of the run. A file that cannot be opened is reported with one line
// naming the path and the reason; the run goes on without that sink.
#include "sinks/sinks.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include <sys/stat.h>

#include "sinks/json.h"

namespace {

FILE *g_log = nullptr;
FILE *g_jsonl = nullptr;

// Indexed by message type, MON_TYPE_NONE to MON_TYPE_DBG.
const char *const kTypeNames[] = {"NONE", "WARNING", "ERROR", "PLAIN", "INFO", "DBG"};

// Opens p_path for writing for the sink named by p_option; NULL after the
// failure is reported.
FILE *open_sink(const char *p_option, const char *p_path) {
  FILE *l_file = fopen(p_path, "we");
  if (!l_file) {
    int l_errno = errno;
    out_printf("ERROR(%s): cannot open \"%s\" for writing: %s\n", p_option, p_path,
               strerror(l_errno));
  }
  return l_file;
}

// Whether p_path names the file that p_open writes, under whatever name: the
// same path, or another that leads to the same file ("./run.log", a link).
bool is_open_file(const char *p_path, FILE *p_open) {
  struct stat l_named;
  struct stat l_opened;
  if (stat(p_path, &l_named) != 0 || fstat(fileno(p_open), &l_opened) != 0) return false;
  return l_named.st_dev == l_opened.st_dev && l_named.st_ino == l_opened.st_ino;
}

void write_json_record(const PrintedMessage &p_msg) {
  FILE *f = g_jsonl;
  fprintf(f, "{\"time\":%" PRIu64 ",\"time_text\":", p_msg.time_ticks);
  json_write_string(f, p_msg.time_text, strlen(p_msg.time_text));
  fputs(",\"unit\":", f);
  json_write_string(f, p_msg.unit, strlen(p_msg.unit));
  fprintf(f, ",\"tag\":%d,\"type\":\"%s\",\"instance\":", p_msg.tag, kTypeNames[p_msg.type]);
  json_write_string(f, p_msg.instance, strlen(p_msg.instance));
  fputs(",\"file\":", f);
  if (p_msg.file) {
    json_write_string(f, p_msg.file, strlen(p_msg.file));
    fprintf(f, ",\"line\":%d", p_msg.line);
  } else {
    fputs("null,\"line\":null", f);
  }
  fputs(",\"text\":", f);
  json_write_string(f, p_msg.text, p_msg.text_len);
  fprintf(f, ",\"form\":\"%s\",\"expected\":%s", p_msg.add_newline ? "dispmon" : "writemon",
          p_msg.expected ? "true" : "false");
  fputs(p_msg.recorded ? ",\"recorded\":true}\n" : "}\n", f);
  fflush(f);
}

}  // namespace

void sinks_open(const char *p_log_path, const char *p_jsonl_path) {
  if (p_log_path) g_log = open_sink("mon_log", p_log_path);
  if (!p_jsonl_path) return;
  if (p_log_path && (strcmp(p_log_path, p_jsonl_path) == 0 ||
                     (g_log && is_open_file(p_jsonl_path, g_log)))) {
    out_printf("ERROR(mon_jsonl): \"%s\" is the +mon_log file already\n", p_jsonl_path);
    return;
  }
  g_jsonl = open_sink("mon_jsonl", p_jsonl_path);
}

bool sinks_on() { return g_log || g_jsonl; }

bool sink_log_on() { return g_log != nullptr; }

bool sink_jsonl_on() { return g_jsonl != nullptr; }

void sinks_write_stdout(const char *p_bytes, size_t p_len) { fwrite(p_bytes, 1, p_len, stdout); }

void sinks_write_piece(const char *p_bytes, size_t p_len) {
  fwrite(p_bytes, 1, p_len, stdout);
  if (g_log) fwrite(p_bytes, 1, p_len, g_log);
}

void sinks_write_message(const PrintedMessage &p_msg, const char *p_bytes, size_t p_len) {
  if (g_log) {
    if (p_bytes) fwrite(p_bytes, 1, p_len, g_log);
    fflush(g_log);
  }
  if (g_jsonl) write_json_record(p_msg);
}

int out_printf(const char *p_format, ...) {
  va_list l_args;
  va_start(l_args, p_format);
  va_list l_copy;
  va_copy(l_copy, l_args);
  int l_n = vprintf(p_format, l_args);
  if (g_log) {
    vfprintf(g_log, p_format, l_copy);
    fflush(g_log);
  }
  va_end(l_copy);
  va_end(l_args);
  return l_n;
}

FILE *sink_jsonl_file() { return g_jsonl; }

void close_sinks() {
  if (g_log) fclose(g_log);
  if (g_jsonl) fclose(g_jsonl);
  g_log = nullptr;
  g_jsonl = nullptr;
}
