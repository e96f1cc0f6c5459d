// What the rows of the table of sinks share (sink_table.h): the lay-out of a
// message under the line state, standard output's own writes, and memory
// from the allocator the sinks were handed.
#ifndef KESTRANE_SINKS_STAGING_H
#define KESTRANE_SINKS_STAGING_H

#include <cstdarg>
#include <cstddef>

#include "sinks/printed_message.h"

// Lays out p_msg under the line state it starts in, with the tag string
// p_tag of p_tag_len bytes (the message's own, or one a row made of it) at
// the start of every output line, and hands the bytes to p_write: whole, in
// one call, or piece by piece when no buffer can be had for a long message
// (the bytes are the same). The $dispmon form ends the message with a
// newline; an ERROR message of the $dispmon form and a recorded message
// first end a line that is open, and a recorded message is a whole line.
void lay_out_message(const PrintedMessage &p_msg, const char *p_tag, size_t p_tag_len,
                     void (*p_write)(const char *p_bytes, size_t p_len));

// Standard output's own writes, which the rows that write it share.
void stdout_write(const char *p_bytes, size_t p_len);
void stdout_direct(const char *p_format, va_list p_args);
void stdout_flush();

// The allocator of the sinks' memory (realloc's contract); without a call,
// realloc.
void staging_use(void *(*p_realloc)(void *, size_t));
// Memory from it, released with free; NULL when there is none.
void *sink_alloc(size_t p_size);

#endif
