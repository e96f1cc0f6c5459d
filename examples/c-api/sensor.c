/* A small PLI 1.0 application that reports through the Kestrane monitor.
 *
 * It adds four tasks for a testbench that samples temperature sensors:
 *   $sensor_sample(name, value)   records a reading; DBG (tag 5) normally,
 *                                 WARNING (tag 48) above the limit
 *   $sensor_log(format, values)   a message in the $dispmon format language
 *   $sensor_debug(on)             shows or hides the unit's debug readings
 *   $sensor_summary               one line built from pieces: every sensor
 *                                 with its number of readings and highest value
 * All messages belong to the unit "sensor", so +mon+ and $ch_dispmon filter
 * them like any other unit's. */
#define _POSIX_C_SOURCE 200809L /* strdup */

#include <stdlib.h>
#include <string.h>

#include <veriuser.h>

#include <kestrane/hasher.h>
#include <kestrane/monitor.h>

#define SENSOR_UNIT "sensor"
#define SENSOR_TAG_READING 5 /* a debug tag: hidden until switched on */
#define SENSOR_TAG_LOG 30    /* plain */
#define SENSOR_TAG_WARNING 48
#define SENSOR_TAG_ERROR 49
#define SENSOR_LIMIT 70

struct sensor {
  char *name;
  int readings;
  int highest;
};

static HASH_TBL *sensors; /* name -> struct sensor; built at the first reading */

static int sensor_cmp(const void *a, const void *b) {
  const struct sensor *sa = *(const struct sensor *const *)a;
  const struct sensor *sb = *(const struct sensor *const *)b;
  return strcmp(sa->name, sb->name);
}

static int sensor_sample(int data, int reason) {
  (void)data;
  (void)reason;
  /* Read arguments only up to tf_nump(): a simulator may abort otherwise. */
  if (tf_nump() != 2) {
    cDispmon(SENSOR_UNIT, SENSOR_TAG_ERROR, "usage: $sensor_sample(name, value)");
    return 0;
  }
  /* The simulator's text lives only until its next call: copy it first. */
  const char *text = tf_getcstringp(1);
  char *name = strdup(text ? text : "");
  int value = tf_getp(2);
  if (!name) return 0;
  if (!sensors && !(sensors = ht_new(16))) {
    free(name);
    return 0;
  }
  struct sensor *s = ht_get(sensors, name);
  if (!s) {
    s = malloc(sizeof *s);
    if (!s) {
      free(name);
      return 0;
    }
    s->name = name; /* the table keeps its own copy of the key */
    s->readings = 0;
    s->highest = value;
    ht_put(sensors, name, s);
  } else {
    free(name);
  }
  s->readings++;
  if (value > s->highest) s->highest = value;
  if (value > SENSOR_LIMIT)
    cDispmon(SENSOR_UNIT, SENSOR_TAG_WARNING, "%s reads %d, above %d", s->name, value,
             SENSOR_LIMIT);
  else
    cDispmon(SENSOR_UNIT, SENSOR_TAG_READING, "%s reads %d", s->name, value);
  return 0;
}

static int sensor_log(int data, int reason) {
  (void)data;
  (void)reason;
  if (tf_nump() < 1) {
    cDispmon(SENSOR_UNIT, SENSOR_TAG_ERROR, "usage: $sensor_log(format, values...)");
    return 0;
  }
  /* Argument 1 is the format, the values start at argument 2. NULL means the
   * format wants more values than the call has. */
  char *text = dispmon_parse(tf_getcstringp(1), tf_nump(), 2, SENSOR_UNIT);
  if (text) {
    cDispmon(SENSOR_UNIT, SENSOR_TAG_LOG, "%s", text);
    free(text);
  }
  return 0;
}

static int sensor_debug(int data, int reason) {
  (void)data;
  (void)reason;
  int on = tf_nump() >= 1 ? tf_getp(1) : 1;
  /* Value 1 switches on the tag and every tag above it; value 0 only the tag. */
  if (on) ch_dispmon(SENSOR_UNIT, 1, 1);
  else ch_dispmon(SENSOR_UNIT, SENSOR_TAG_READING, 0);
  return 0;
}

static int sensor_summary(int data, int reason) {
  (void)data;
  (void)reason;
  struct sensor **list = sensors ? ht_sorted_list(sensors, sensor_cmp) : NULL;
  cWritemon(SENSOR_UNIT, SENSOR_TAG_LOG, "summary:");
  for (struct sensor **s = list; s && *s; ++s)
    cWritemon(SENSOR_UNIT, SENSOR_TAG_LOG, " %s %d/%d", (*s)->name, (*s)->readings,
              (*s)->highest);
  cDispmon(SENSOR_UNIT, SENSOR_TAG_LOG, "%s", list && *list ? "" : " no readings");
  free(list);
  return 0;
}

static s_tfcell sensor_tasks[] = {
    {usertask, 0, NULL, NULL, sensor_sample, NULL, "$sensor_sample", 1, NULL, NULL, {0}},
    {usertask, 0, NULL, NULL, sensor_log, NULL, "$sensor_log", 1, NULL, NULL, {0}},
    {usertask, 0, NULL, NULL, sensor_debug, NULL, "$sensor_debug", 1, NULL, NULL, {0}},
    {usertask, 0, NULL, NULL, sensor_summary, NULL, "$sensor_summary", 1, NULL, NULL, {0}},
    {0, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, {0}},
};

/* The bootstrap, for -cadpli=.../libsensor.so:sensor_pli_boot */
s_tfcell *sensor_pli_boot(void);
s_tfcell *sensor_pli_boot(void) { return sensor_tasks; }
