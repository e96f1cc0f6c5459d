// The log file and the JSON-lines record.
//
// Each sink is a file opened once, by the start-up options pass, and closed
// at the end of the run. A file that cannot be opened is reported with one
// line naming the path and the reason; the run goes on without that sink.
#include "sinks.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>

#include <veriuser.h>

#include "host_services.h"
#include "monitor.h"
#include "output.h"
#include "stats.h"
#include "time_text.h"
#include "units.h"
#include "where.h"

namespace {

FILE *g_log = nullptr;
FILE *g_jsonl = nullptr;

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

// The length of the valid UTF-8 sequence at p (of at most p_left bytes), or
// 0 when none starts there.
size_t utf8_length(const unsigned char *p, size_t p_left) {
  unsigned char c = p[0];
  size_t l_len;
  unsigned char l_lo = 0x80, l_hi = 0xbf;  // the range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    l_len = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    l_len = 3;
    if (c == 0xe0) l_lo = 0xa0;        // no overlong forms
    if (c == 0xed) l_hi = 0x9f;        // no surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    l_len = 4;
    if (c == 0xf0) l_lo = 0x90;        // no overlong forms
    if (c == 0xf4) l_hi = 0x8f;        // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (p_left < l_len || p[1] < l_lo || p[1] > l_hi) return 0;
  for (size_t i = 2; i < l_len; ++i) {
    if (p[i] < 0x80 || p[i] > 0xbf) return 0;
  }
  return l_len;
}

void write_json_record(const PrintedMessage &p_msg) {
  FILE *f = g_jsonl;
  char l_time[kTimeTextSize];
  fprintf(f, "{\"time\":%" PRIu64 ",\"time_text\":", host_time_ticks());
  tag_time_text(l_time);
  json_write_string(f, l_time, strlen(l_time));
  fputs(",\"unit\":", f);
  json_write_string(f, p_msg.unit, strlen(p_msg.unit));
  fprintf(f, ",\"tag\":%d,\"type\":\"%s\",\"instance\":", p_msg.tag, kTypeNames[p_msg.type]);
  json_write_string(f, p_msg.instance, strlen(p_msg.instance));
  int l_line = 0;
  const char *l_file = message_location(&l_line);
  fputs(",\"file\":", f);
  if (l_file) {
    json_write_string(f, l_file, strlen(l_file));
    fprintf(f, ",\"line\":%d", l_line);
  } else {
    fputs("null,\"line\":null", f);
  }
  fputs(",\"text\":", f);
  json_write_string(f, p_msg.text, p_msg.text_len);
  fprintf(f, ",\"form\":\"%s\",\"expected\":%s}\n", p_msg.add_newline ? "dispmon" : "writemon",
          p_msg.expected ? "true" : "false");
  fflush(f);
}

}  // namespace

void json_write_string(FILE *p_out, const char *p_text, size_t p_len) {
  const auto *p = reinterpret_cast<const unsigned char *>(p_text);
  const unsigned char *l_end = p + p_len;
  putc('"', p_out);
  while (p < l_end) {
    unsigned char c = *p;
    switch (c) {
      case '"': fputs("\\\"", p_out); ++p; continue;
      case '\\': fputs("\\\\", p_out); ++p; continue;
      case '\n': fputs("\\n", p_out); ++p; continue;
      case '\r': fputs("\\r", p_out); ++p; continue;
      case '\t': fputs("\\t", p_out); ++p; continue;
      default: break;
    }
    if (c < 0x20) {
      fprintf(p_out, "\\u%04x", c);
      ++p;
      continue;
    }
    size_t l_len = utf8_length(p, static_cast<size_t>(l_end - p));
    if (l_len == 0) {
      fprintf(p_out, "\\u%04x", c);  // a byte outside valid UTF-8: its value as a character
      ++p;
      continue;
    }
    fwrite(p, 1, l_len, p_out);
    p += l_len;
  }
  putc('"', p_out);
}

bool sinks_on() { return g_log || g_jsonl; }

void sink_message(const PrintedMessage &p_msg, const char *p_bytes, size_t p_len) {
  if (g_log) {
    if (p_bytes) fwrite(p_bytes, 1, p_len, g_log);
    fflush(g_log);
  }
  if (g_jsonl) write_json_record(p_msg);
}

void sink_log_piece(const char *p_bytes, size_t p_len) {
  if (g_log) fwrite(p_bytes, 1, p_len, g_log);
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

FILE *json_record_file() { return g_jsonl; }

void close_sinks() {
  if (g_log) fclose(g_log);
  if (g_jsonl) fclose(g_jsonl);
  g_log = nullptr;
  g_jsonl = nullptr;
}

void read_where_and_when_options() {
  const char *l_log_path = mc_scan_plusargs(const_cast<char *>("mon_log="));
  const char *l_jsonl_path = mc_scan_plusargs(const_cast<char *>("mon_jsonl="));
  if (l_log_path) g_log = open_sink("mon_log", l_log_path);
  if (l_jsonl_path) {
    // Two writers of one file would cut each other's lines apart.
    if (l_log_path && (strcmp(l_log_path, l_jsonl_path) == 0 ||
                       (g_log && is_open_file(l_jsonl_path, g_log)))) {
      out_printf("ERROR(mon_jsonl): \"%s\" is the +mon_log file already\n", l_jsonl_path);
    } else {
      g_jsonl = open_sink("mon_jsonl", l_jsonl_path);
    }
  }
  if (sinks_on()) need_end_of_run();
  // These options are read before the report's, so that the files get every
  // notice; the rows per unit of the report must count these notices too.
  if (mc_scan_plusargs(const_cast<char *>("mon_summary"))) stats_keep_units();
  read_time_option();
  read_where_option();
  if (g_log) cDispmon("disp", 30, "Detected log file request. Output copied to %s", l_log_path);
  if (g_jsonl) {
    cDispmon("disp", 30, "Detected JSON record request. One record per message written to %s",
             l_jsonl_path);
  }
}
