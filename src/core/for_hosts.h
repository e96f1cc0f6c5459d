// What a host may ask of the core, beyond the exported names
// (kestrane/monitor.h): with core/host.h, the interface a host implements,
// the only header of the core that a host includes. Everything else of the
// core, the entry layer and the sinks stays out of a host's reach, so that a
// new host needs these two headers and nothing more.
//
// Memory comes from the monitor's allocator, which the tests replace with
// one that fails on request, so that a host's allocations are tested as the
// core's are. A line or a notice from a host goes out as the monitor's own.
#ifndef KESTRANE_CORE_FOR_HOSTS_H
#define KESTRANE_CORE_FOR_HOSTS_H

#include <cstddef>

// The hashes of the core's tables, for a host's own (core/hash.h).
#include "core/hash.h"

// --- memory ---

// As malloc and realloc; the memory is released with free.
void *core_malloc(size_t p_size) noexcept;
void *core_realloc(void *p_block, size_t p_size) noexcept;

// --- the lock ---

// Holds the monitor's lock for its lifetime: the one lock that every entry
// point and every callback of the simulator into the monitor runs under, so
// that a call from another thread waits for the one in progress. Recursive:
// the monitor's own calls take it again on the same thread.
class CoreLock {
 public:
  CoreLock();
  ~CoreLock();
  CoreLock(const CoreLock &) = delete;
  CoreLock &operator=(const CoreLock &) = delete;
};

// --- output ---

// Writes p_fmt (printf's) with its arguments as a line without a tag string,
// to standard output and the log, as the monitor writes its own direct lines.
void core_line(const char *p_fmt, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output and writes out what the monitor's files hold.
void core_flush();

// Builds the unit table when there is none yet (its start-up notices come
// first), then sends p_fmt (printf's) with its arguments as a notice of the
// unit "disp".
void core_notice(const char *p_fmt, ...) __attribute__((format(printf, 1, 2)));

// --- the filter ---

// Whether a host may keep the filter's answer for a message at p_tag
// between calls: for tags 0 to 47. A warning or an error reaches the monitor
// whatever its enables, which counts it even when dropped, and a tag out of
// range gets its report.
constexpr bool core_answer_keepable(int p_tag) {
  return static_cast<unsigned>(p_tag) < 48u;
}

// Whether scope rules are in force: an answer of the filter then holds for
// the instance it was asked for, not for every instance.
bool core_rules_by_scope();

// --- value texts ---

// The text of a value of p_width bits (p_digits, binary digits '0', '1', 'x'
// or 'z' in either case, most significant first; signed when p_signed) as
// the monitor shows it for the conversion p_letter ('b', 'o', 'd' or 'h',
// either case): every digit of the width for 'b', 'o' and 'h', the unpadded
// decimal for 'd', x and z as the format language prints them. Written,
// terminated, into *p_buf, a block of *p_size bytes that grows as needed
// through core_realloc (released with free); gives *p_buf, or NULL when
// memory is short (nothing is said).
char *core_radix_text(const char *p_digits, size_t p_width, bool p_signed, char p_letter,
                      char **p_buf, size_t *p_size);

#endif
