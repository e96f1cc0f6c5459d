// A text built in memory and then written in one piece: a JSON record, a
// copy of a direct line for the log. Short texts stay in the caller's stack
// buffer; a longer one grows on the heap through the allocator that the
// sinks were handed (text_out_use). A failed allocation marks the text
// failed, and a failed text is never written: a file gets the whole text or
// none of it.
#ifndef KESTRANE_SINKS_TEXT_OUT_H
#define KESTRANE_SINKS_TEXT_OUT_H

#include <cstdarg>
#include <cstddef>

// The allocator of the texts' heap memory (realloc's contract; the memory is
// released with free). Without a call, realloc.
void text_out_use(void *(*p_realloc)(void *, size_t));

class TextOut {
 public:
  TextOut(char *p_stack, size_t p_size) : data_(p_stack), stack_(p_stack), cap_(p_size) {}
  ~TextOut();
  TextOut(const TextOut &) = delete;
  TextOut &operator=(const TextOut &) = delete;

  void put(const char *p_bytes, size_t p_len);
  void put(const char *p_text);
  void put(char p_c) { put(&p_c, 1); }
  void printf(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char *p_format, va_list p_args);

  const char *data() const { return data_; }
  size_t size() const { return len_; }
  // Memory ran out for it: it lacks bytes, and must not be written.
  bool failed() const { return failed_; }

 private:
  bool reserve(size_t p_more);

  char *data_;
  char *stack_;
  size_t cap_;
  size_t len_ = 0;
  bool failed_ = false;
};

#endif
