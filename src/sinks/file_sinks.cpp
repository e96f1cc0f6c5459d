// The rows of the files: the log (+mon_log) and the JSON-lines record
// (+mon_jsonl).
//
// Each file sink is opened once, by the start-up options pass, and stays
// open until the process ends, so that a message or a result line that
// comes after the end-of-run report still reaches it, whatever runs last at
// the exit. Each file has a buffer, which takes whole messages, records and
// direct lines and goes out in one write at each flush of standard output
// (sinks_flush), when it is full, and when the process exits, so that the
// files get what standard output got at the same points. A file that cannot
// be opened is reported with one line naming the path and the reason; the
// run goes on without that sink. Every write to a file is checked: at the
// first failure one line names the file and the reason, what the failed
// write put into the file is cut off again, the file is written no more,
// and the failure handler (sinks_use) is told (hand_on_failures). A write
// starts and ends at the bounds of whole messages, records and direct lines,
// so the file holds each whole or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "sinks/json.h"
#include "sinks/sink_table.h"
#include "sinks/sinks.h"
#include "sinks/staging.h"
#include "sinks/streams.h"

namespace {

constexpr size_t kPathTextSize = 4096;
constexpr size_t kBufferSize = 64 * 1024;

struct FileSink {
  const char *option;  // the plusarg that names the file: "mon_log", "mon_jsonl"
  char path[kPathTextSize];
  int fd;
  uint64_t written;  // bytes in the file: each write starts there
  // The line that says a write failed, which its row hands on.
  char failure[kPathTextSize + 128];
  char buffer[kBufferSize];  // whole pieces, not yet written
  size_t held;
  Sink *row;  // its row of the table: on while the file is open
};

FileSink g_log = {"mon_log", "", -1, 0, "", "", 0, &g_log_sink};
// The start of a direct line that out_printf has not ended yet, for the log.
char g_log_piece[512];
size_t g_log_piece_len = 0;
FileSink g_jsonl = {"mon_jsonl", "", -1, 0, "", "", 0, &g_jsonl_sink};

// Indexed by message type, MON_TYPE_NONE to MON_TYPE_DBG.
const char *const kTypeNames[] = {"NONE", "WARNING", "ERROR", "PLAIN", "INFO", "DBG"};

// Whether p_a and p_b are one file.
bool same_file(const struct stat &p_a, const struct stat &p_b) {
  return p_a.st_dev == p_b.st_dev && p_a.st_ino == p_b.st_ino;
}

// Opens p_path for writing as p_sink; false after the failure is reported.
// The open does not wait for a reader of a FIFO (a FIFO without one is a
// failure), and the file never takes descriptors 0 to 2, which belong to the
// standard streams even while one of them is closed.
bool open_sink(FileSink &p_sink, const char *p_path) {
  snprintf(p_sink.path, sizeof p_sink.path, "%s", p_path);
  if (const char *l_stream = standard_stream_of(p_path)) {
    out_printf("ERROR(%s): \"%s\" is %s already\n", p_sink.option, p_path, l_stream);
    return false;
  }
  if (!make_folders(p_sink.option, p_path)) return false;
  int l_fd = fd_above_standard_streams(
      open(p_path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
  if (l_fd >= 0) {
    int l_flags = fcntl(l_fd, F_GETFL);
    if (l_flags == -1 || fcntl(l_fd, F_SETFL, l_flags & ~O_NONBLOCK) == -1) {
      int l_errno = errno;
      close(l_fd);
      l_fd = -1;
      errno = l_errno;
    }
  }
  if (l_fd < 0) {
    int l_errno = errno;
    struct stat l_named;
    bool l_fifo = l_errno == ENXIO && stat(p_path, &l_named) == 0 && S_ISFIFO(l_named.st_mode);
    out_printf("ERROR(%s): cannot open \"%s\" for writing: %s\n", p_sink.option, p_path,
               l_fifo ? "a FIFO with no reader" : strerror(l_errno));
    return false;
  }
  p_sink.fd = l_fd;
  p_sink.written = 0;
  p_sink.held = 0;
  sink_switch(*p_sink.row, true);
  return true;
}

// Whether p_path names the file that p_sink writes, under whatever name: the
// same path, or another that leads to the same file ("./run.log", a link).
bool is_open_file(const char *p_path, const FileSink &p_sink) {
  struct stat l_named;
  struct stat l_opened;
  if (stat(p_path, &l_named) != 0 || fstat(p_sink.fd, &l_opened) != 0) return false;
  return same_file(l_named, l_opened);
}

// Gives up p_sink after a failed write (p_errno): what the write put into the
// file is cut off, the file is closed, and the line that says so waits in
// its row for hand_on_failures.
void sink_failed(FileSink &p_sink, int p_errno) {
  int l_fd = p_sink.fd;
  p_sink.fd = -1;
  sink_switch(*p_sink.row, false);
  p_sink.held = 0;
  // A device or a FIFO cannot be cut: only a regular file is.
  if (ftruncate(l_fd, static_cast<off_t>(p_sink.written)) != 0) errno = 0;
  close(l_fd);
  snprintf(p_sink.failure, sizeof p_sink.failure, "ERROR(%s): writing \"%s\" failed: %s\n",
           p_sink.option, p_sink.path, strerror(p_errno));
  sink_failure(*p_sink.row, p_sink.failure);
}

// Writes p_len bytes to p_sink's file in one piece, or gives the sink up.
void write_out(FileSink &p_sink, const char *p_bytes, size_t p_len) {
  if (p_sink.fd < 0) return;
  size_t l_done = 0;
  while (l_done < p_len) {
    ssize_t l_n = write(p_sink.fd, p_bytes + l_done, p_len - l_done);
    if (l_n < 0 && errno == EINTR) continue;
    if (l_n <= 0) {
      sink_failed(p_sink, l_n < 0 ? errno : ENOSPC);
      return;
    }
    l_done += static_cast<size_t>(l_n);
  }
  p_sink.written += p_len;
}

// Writes out what p_sink holds.
void write_held(FileSink &p_sink) {
  if (p_sink.held == 0) return;
  size_t l_len = p_sink.held;
  p_sink.held = 0;
  write_out(p_sink, p_sink.buffer, l_len);
}

// Hands p_len bytes, a whole piece, to p_sink: held, after what it holds is
// written out when they do not fit beside it, or written at once when they
// do not fit in the buffer at all.
void sink_write(FileSink &p_sink, const char *p_bytes, size_t p_len) {
  if (p_sink.fd < 0) return;
  if (p_sink.held + p_len > kBufferSize) write_held(p_sink);
  if (p_len > kBufferSize) {
    write_out(p_sink, p_bytes, p_len);
  } else if (p_sink.fd >= 0) {
    memcpy(p_sink.buffer + p_sink.held, p_bytes, p_len);
    p_sink.held += p_len;
  }
}

// The last flush, when the process exits: whatever came after the last one
// reaches the files. Registered at the first file opened.
void flush_at_exit() { sinks_flush(); }

void flush_files_at_exit() {
  static bool s_registered = false;
  if (!s_registered) s_registered = atexit(flush_at_exit) == 0;
}

// Writes p_text to p_sink, or gives the sink up when memory ran out for it.
void sink_write(FileSink &p_sink, const TextOut &p_text) {
  if (p_sink.fd < 0) return;
  if (p_text.failed()) sink_failed(p_sink, ENOMEM);
  else sink_write(p_sink, p_text.data(), p_text.size());
}

// Writes what out_printf holds of a direct line that a message now follows.
void write_log_piece() {
  if (g_log_piece_len == 0) return;
  size_t l_len = g_log_piece_len;
  g_log_piece_len = 0;
  sink_write(g_log, g_log_piece, l_len);
}

void write_json_record(const PrintedMessage &p_msg) {
  char l_stack[1024];
  TextOut f(l_stack, sizeof l_stack);
  f.printf("{\"time\":%" PRIu64 ",\"time_text\":", p_msg.time_ticks);
  json_write_string(f, p_msg.time_text, strlen(p_msg.time_text));
  f.put(",\"unit\":");
  json_write_string(f, p_msg.unit, strlen(p_msg.unit));
  f.printf(",\"tag\":%d,\"type\":\"%s\",\"instance\":", p_msg.tag, kTypeNames[p_msg.type]);
  json_write_string(f, p_msg.instance, strlen(p_msg.instance));
  f.put(",\"file\":");
  if (p_msg.file) {
    json_write_string(f, p_msg.file, strlen(p_msg.file));
    f.printf(",\"line\":%d", p_msg.line);
  } else {
    f.put("null,\"line\":null");
  }
  f.put(",\"text\":");
  json_write_string(f, p_msg.text, p_msg.text_len);
  f.printf(",\"form\":\"%s\",\"expected\":%s%s%s}\n", p_msg.add_newline ? "dispmon" : "writemon",
           p_msg.expected ? "true" : "false", p_msg.waived ? ",\"waived\":true" : "",
           p_msg.recorded ? ",\"recorded\":true" : "");
  sink_write(g_jsonl, f);
}

// Closes p_sink's file, after a last write of what it held.
void close_file(FileSink &p_sink) {
  if (p_sink.fd < 0) return;
  int l_fd = p_sink.fd;
  p_sink.fd = -1;
  sink_switch(*p_sink.row, false);
  if (close(l_fd) != 0) {
    int l_errno = errno;
    printf("ERROR(%s): closing \"%s\" failed: %s\n", p_sink.option, p_sink.path,
           strerror(l_errno));
  }
}

// --- the log ---

void log_open(const SinkChoice &p_choice) {
  if (!p_choice.log_path) return;
  flush_files_at_exit();
  open_sink(g_log, p_choice.log_path);
}

void log_write(const char *p_bytes, size_t p_len) {
  write_log_piece();
  sink_write(g_log, p_bytes, p_len);
}

void log_message(const PrintedMessage &p_msg) {
  lay_out_message(p_msg, p_msg.tag_string, p_msg.tag_len, log_write);
}

// A direct line written in pieces (a row of the report) reaches the log
// whole, in one write, once it is ended.
void log_direct(const char *p_format, va_list p_args) {
  if (g_log.fd < 0 && !g_log_sink.failure) return;
  char l_stack[512];
  TextOut l_line(l_stack, sizeof l_stack);
  l_line.put(g_log_piece, g_log_piece_len);
  g_log_piece_len = 0;
  l_line.vprintf(p_format, p_args);
  size_t l_size = l_line.size();
  bool l_ended = l_line.failed() || (l_size && l_line.data()[l_size - 1] == '\n');
  if (!l_ended && l_size < sizeof g_log_piece) {
    memcpy(g_log_piece, l_line.data(), l_size);
    g_log_piece_len = l_size;
  } else {
    sink_write(g_log, l_line);
    if (l_ended) hand_on_failures();
  }
}

void log_flush() { write_held(g_log); }

// Whether p_path names the file of p_sink, by its path or another name.
bool names_file(const char *p_path, const FileSink &p_sink) {
  return p_sink.fd >= 0 && (strcmp(p_path, p_sink.path) == 0 || is_open_file(p_path, p_sink));
}

const char *log_named(const char *p_path) {
  return names_file(p_path, g_log) ? "the +mon_log file" : nullptr;
}

void log_close() { close_file(g_log); }

// --- the JSON-lines record ---

void jsonl_open(const SinkChoice &p_choice) {
  if (!p_choice.jsonl_path) return;
  flush_files_at_exit();
  const char *l_log_path = p_choice.log_path;
  if (g_log.fd >= 0 && ((l_log_path && strcmp(l_log_path, p_choice.jsonl_path) == 0) ||
                        is_open_file(p_choice.jsonl_path, g_log))) {
    out_printf("ERROR(mon_jsonl): \"%s\" is the +mon_log file already\n", p_choice.jsonl_path);
    return;
  }
  open_sink(g_jsonl, p_choice.jsonl_path);
}

void jsonl_record(const TextOut &p_record) { sink_write(g_jsonl, p_record); }

void jsonl_flush() { write_held(g_jsonl); }

void jsonl_close() { close_file(g_jsonl); }

const char *jsonl_named(const char *p_path) {
  return names_file(p_path, g_jsonl) ? "the +mon_jsonl file" : nullptr;
}

}  // namespace

Sink g_log_sink = {false,      false,     log_open, log_message, nullptr,
                   log_direct, log_flush, log_close, log_named,  nullptr};
Sink g_jsonl_sink = {false,       false,       jsonl_open,  write_json_record, jsonl_record,
                     nullptr,     jsonl_flush, jsonl_close, jsonl_named,       nullptr};
