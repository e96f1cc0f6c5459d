/* The constants of the Kestrane monitor's C interface: the message types a
 * tag selects, and the reasons of a pending finish. */
#ifndef KESTRANE_MONITOR_TYPES_H
#define KESTRANE_MONITOR_TYPES_H

/* Message types; the tag of a message selects one. */
#define MON_TYPE_NONE 0    /* suppressed */
#define MON_TYPE_WARNING 1 /* tag 48, counted against the warning limit */
#define MON_TYPE_ERROR 2   /* tag 49, counted against the error limit */
#define MON_TYPE_PLAIN 3   /* tags 0 and 30 to 47 */
#define MON_TYPE_INFO 4    /* tags 20 to 29 */
#define MON_TYPE_DBG 5     /* tags 1 to 19 */

/* Reasons of a pending finish, as $check_mon reports them. */
#define FINISH_TYPE_ERRORS 1
#define FINISH_TYPE_WARNINGS 2

#endif
