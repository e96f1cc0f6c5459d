/* Most other PLI code is C: the public headers must compile as C and link
 * with C linkage. */
#include "kestrane/hasher.h"
#include "kestrane/monitor.h"

int c_api_send(const char *unit, int tag, int value);
int c_api_send(const char *unit, int tag, int value) {
  HASH_TBL *t = ht_new(4);
  ht_put(t, "key", t);
  int found = ht_get(t, "key") == t;
  ht_delete(t);
  ch_dispmon(unit, tag, 1);
  return cDispmon(unit, tag, "from C: %d", value) + found;
}
