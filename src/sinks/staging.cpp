// The lay-out of a message that the rows of the sinks share, and standard
// output's writes.
#include "sinks/staging.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kestrane/monitor_types.h"

namespace {

void *(*g_realloc)(void *, size_t) = realloc;

// The bytes of one message as a row writes them, assembled in one buffer
// (on the stack for short messages) so that they go out in one write. When
// no buffer can be had for a long message, each piece is written as it
// comes: nothing is lost and the bytes are the same.
class Staging {
 public:
  Staging(char *p_stack, size_t p_stack_size, size_t p_need,
          void (*p_write)(const char *, size_t))
      : write_(p_write) {
    if (p_need <= p_stack_size) {
      buf_ = p_stack;
    } else {
      buf_ = static_cast<char *>(sink_alloc(p_need));
      heap_ = buf_ != nullptr;
    }
  }
  ~Staging() {
    if (heap_) free(buf_);
  }
  Staging(const Staging &) = delete;
  Staging &operator=(const Staging &) = delete;

  void put(const char *p_text, size_t p_len) {
    if (buf_) {
      memcpy(buf_ + len_, p_text, p_len);
      len_ += p_len;
    } else {
      write_(p_text, p_len);
    }
  }
  void put(char c) { put(&c, 1); }
  // Writes what was assembled, unless it went out piece by piece.
  void write() {
    if (buf_) write_(buf_, len_);
  }

 private:
  void (*write_)(const char *, size_t);
  char *buf_ = nullptr;
  size_t len_ = 0;
  bool heap_ = false;
};

const char *next_newline(const char *p_pos, const char *p_end) {
  return static_cast<const char *>(memchr(p_pos, '\n', static_cast<size_t>(p_end - p_pos)));
}

// The most bytes lay_out_message writes for p_msg with a tag string of
// p_tag_len bytes: the fresh line, each line with its tag string, and the
// closing newline.
size_t staged_size(const PrintedMessage &p_msg, size_t p_tag_len) {
  size_t l_lines = 1;
  const char *l_end = p_msg.text + p_msg.text_len;
  for (const char *l_nl = next_newline(p_msg.text, l_end); l_nl; l_nl = next_newline(l_nl + 1, l_end)) {
    ++l_lines;
  }
  return 2 + p_msg.text_len + l_lines * p_tag_len;
}

}  // namespace

void lay_out_message(const PrintedMessage &p_msg, const char *p_tag, size_t p_tag_len,
                     void (*p_write)(const char *p_bytes, size_t p_len)) {
  char l_stack[512];
  Staging l_out(l_stack, sizeof l_stack, staged_size(p_msg, p_tag_len), p_write);
  bool l_at_start = p_msg.at_line_start;
  if (((p_msg.type == MON_TYPE_ERROR && p_msg.add_newline) || p_msg.recorded) && !l_at_start) {
    l_out.put('\n');
    l_at_start = true;
  }
  const char *l_pos = p_msg.text;
  const char *l_end = p_msg.text + p_msg.text_len;
  for (const char *l_nl = next_newline(l_pos, l_end); l_nl; l_nl = next_newline(l_pos, l_end)) {
    if (l_at_start) l_out.put(p_tag, p_tag_len);
    l_out.put(l_pos, static_cast<size_t>(l_nl - l_pos) + 1);
    l_pos = l_nl + 1;
    l_at_start = true;
  }
  if (l_pos < l_end || p_msg.text_len == 0) {
    if (l_at_start) l_out.put(p_tag, p_tag_len);
    l_out.put(l_pos, static_cast<size_t>(l_end - l_pos));
    l_at_start = false;
  }
  // A recorded message is a whole line of its own: a $writemon text gets the
  // newline it lacks.
  if (p_msg.add_newline || (p_msg.recorded && !l_at_start)) l_out.put('\n');
  l_out.write();
}

void stdout_write(const char *p_bytes, size_t p_len) { fwrite(p_bytes, 1, p_len, stdout); }

void stdout_direct(const char *p_format, va_list p_args) { vprintf(p_format, p_args); }

void stdout_flush() { fflush(stdout); }

void staging_use(void *(*p_realloc)(void *, size_t)) { g_realloc = p_realloc ? p_realloc : realloc; }

void *sink_alloc(size_t p_size) { return g_realloc(nullptr, p_size); }
