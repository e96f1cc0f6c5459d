// The table of sinks and its first row, standard output.
//
// Invariant: of the rows that write standard output, exactly one is on;
// g_on holds the rows that are on, in the order of the table, and
// g_failures is true while a row holds a failure's line.
#include "sinks/sinks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sinks/sink_table.h"
#include "sinks/staging.h"
#include "sinks/streams.h"
#include "sinks/text_out.h"

namespace {

Sink *const kSinks[] = {&g_stdout_sink, &g_color_sink, &g_log_sink, &g_jsonl_sink};
constexpr size_t kRows = sizeof kSinks / sizeof kSinks[0];

// The rows that are on, so that a message costs the rows it reaches only.
Sink *g_on[kRows] = {&g_stdout_sink};
size_t g_non = 1;
bool g_failures = false;

void (*g_failed)(const char *) = nullptr;

void list_rows_on() {
  g_non = 0;
  for (Sink *l_sink : kSinks) {
    if (l_sink->on) g_on[g_non++] = l_sink;
  }
}

void stdout_message(const PrintedMessage &p_msg) {
  lay_out_message(p_msg, p_msg.tag_string, p_msg.tag_len, stdout_write);
}

}  // namespace

Sink g_stdout_sink = {true,         true,    nullptr, stdout_message, nullptr,
                      stdout_direct, stdout_flush, nullptr, nullptr,        nullptr};

void sink_switch(Sink &p_row, bool p_on) {
  p_row.on = p_on;
  list_rows_on();
}

void sink_failure(Sink &p_row, const char *p_line) {
  p_row.failure = p_line;
  g_failures = true;
}

void hand_on_failures() {
  g_failures = false;
  for (Sink *l_sink : kSinks) {
    const char *l_line = l_sink->failure;
    if (!l_line) continue;
    l_sink->failure = nullptr;
    if (g_failed) g_failed(l_line);
    else out_printf("%s", l_line);
  }
}

void sinks_use(void *(*p_realloc)(void *, size_t), void (*p_failed)(const char *)) {
  staging_use(p_realloc);
  text_out_use(p_realloc);
  g_failed = p_failed;
}

void sinks_open(const SinkChoice &p_choice) {
  for (Sink *l_sink : kSinks) {
    if (l_sink->open) l_sink->open(p_choice);
  }
  // The last row of standard output that is on takes it alone.
  bool l_taken = false;
  for (size_t i = kRows; i-- > 0;) {
    Sink *l_sink = kSinks[i];
    if (!l_sink->stdout_row) continue;
    if (l_taken) l_sink->on = false;
    l_taken = l_taken || l_sink->on;
  }
  list_rows_on();
}

const char *sink_file_named(const char *p_path) {
  for (const Sink *l_sink : kSinks) {
    if (!l_sink->named) continue;
    if (const char *l_name = l_sink->named(p_path)) return l_name;
  }
  return standard_stream_of(p_path);
}

bool sink_log_on() { return g_log_sink.on; }

bool sink_jsonl_on() { return g_jsonl_sink.on; }

bool sink_color_on() { return g_color_sink.on; }

void sinks_message(const PrintedMessage &p_msg) {
  for (size_t i = 0; i < g_non; ++i) g_on[i]->message(p_msg);
  if (g_failures) hand_on_failures();
}

void sinks_write_record(const TextOut &p_record) {
  for (size_t i = 0; i < g_non; ++i) {
    if (g_on[i]->record) g_on[i]->record(p_record);
  }
  if (g_failures) hand_on_failures();
}

void out_printf(const char *p_format, ...) {
  va_list l_args;
  va_start(l_args, p_format);
  out_vprintf(p_format, l_args);
  va_end(l_args);
}

void out_vprintf(const char *p_format, va_list p_args) {
  for (Sink *l_sink : kSinks) {
    if (!l_sink->direct || (l_sink->stdout_row && !l_sink->on)) continue;
    va_list l_copy;
    va_copy(l_copy, p_args);
    l_sink->direct(p_format, l_copy);
    va_end(l_copy);
  }
}

void sinks_flush() {
  // A failure's line goes to the log when the record failed: written too.
  for (int l_round = 0; l_round < 3; ++l_round) {
    for (size_t i = 0; i < g_non; ++i) g_on[i]->flush();
    if (!g_failures) return;
    hand_on_failures();
  }
}

void close_sinks() {
  sinks_flush();
  for (Sink *l_sink : kSinks) {
    if (l_sink->close) l_sink->close();
  }
}

bool make_folders(const char *p_option, const char *p_path) {
  char l_folder[4096];  // the longest path a file sink keeps
  if (!p_path[0]) return true;
  for (const char *l_slash = strchr(p_path + 1, '/'); l_slash; l_slash = strchr(l_slash + 1, '/')) {
    size_t l_len = static_cast<size_t>(l_slash - p_path);
    if (l_len >= sizeof l_folder) break;  // the open says the path is too long
    memcpy(l_folder, p_path, l_len);
    l_folder[l_len] = '\0';
    if (mkdir(l_folder, 0777) == 0) continue;
    int l_errno = errno;
    struct stat l_st;
    if (l_errno == EEXIST && stat(l_folder, &l_st) == 0) {
      if (S_ISDIR(l_st.st_mode)) continue;
      l_errno = ENOTDIR;
    }
    out_printf("ERROR(%s): cannot make the folder \"%s\" of \"%s\": %s\n", p_option, l_folder,
               p_path, strerror(l_errno));
    return false;
  }
  return true;
}
