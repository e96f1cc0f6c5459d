/* The one export macro of the Kestrane monitor library.
 * The library is built with hidden visibility; exactly the names marked MON_API
 * are visible to the simulator and to other PLI code. */
#ifndef KESTRANE_MONITOR_EXPORT_H
#define KESTRANE_MONITOR_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define MON_API __attribute__((visibility("default")))
#define MON_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define MON_API
#define MON_PRINTF(fmt_index, first_arg)
#endif

#ifdef __cplusplus
#define MON_NOEXCEPT noexcept
#else
#define MON_NOEXCEPT
#endif

#endif
