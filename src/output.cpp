// Tagged line output, the direct calls, and the error and warning limits.
//
// The line state ms.newLine is 1 while standard output stands at the start of
// a line; only the line writer changes it. Every line that starts an output
// line gets the tag string; a $writemon-form message leaves the line open and
// the next message continues it. Lines written directly (usage and internal
// errors, limit notices) get no tag string, are not counted and leave the line
// state alone.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "host_services.h"
#include "output.h"
#include "text.h"
#include "units.h"

namespace {

// Prefix formats, indexed by message type. Placeholders: time, unit, prefix
// text, instance text.
const char *const l_tag_gen[] = {
    "%s%s%s%s",                  // MON_TYPE_NONE, never printed
    "%s: WARNING: %s[%s%s]: ",   // MON_TYPE_WARNING
    "%s: ERROR: %s[%s%s]: ",     // MON_TYPE_ERROR
    "%s: %s[%s%s]: ",            // MON_TYPE_PLAIN
    "%s: INFO: %s[%s%s]: ",      // MON_TYPE_INFO
    "%s: DBG: %s[%s%s]: ",       // MON_TYPE_DBG
};

const char kNoInstance[] = "pli callback";

void put_text(const char *text) { fputs(text, stdout); }

// Writes p_format into out with each "%s" replaced by the next of args; out
// has room for the result.
void fill_tag(char *out, const char *p_format, const char *const *args) {
  for (const char *f = p_format; *f; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      size_t l = strlen(*args);
      memcpy(out, *args++, l);
      out += l;
      ++f;
    } else {
      *out++ = *f;
    }
  }
  *out = '\0';
}

// Writes one message under the control of the line state. p_message is cut in
// place at each newline.
void smart_write_tagged_output(const char *p_tag_string, char *p_message, int p_add_newline) {
  size_t l_buflen = strlen(p_message);
  char *l_end = p_message + l_buflen;
  char *l_pos = p_message;
  for (char *l_next = strchr(l_pos, '\n'); l_next; l_next = strchr(l_pos, '\n')) {
    *l_next = '\0';
    if (ms.newLine) put_text(p_tag_string);
    put_text(l_pos);
    putchar('\n');
    l_pos = l_next + 1;
    ms.newLine = 1;
    fflush(stdout);
  }
  if (l_pos < l_end || l_buflen == 0) {
    if (ms.newLine) put_text(p_tag_string);
    put_text(l_pos);
    ms.newLine = 0;
    fflush(stdout);
  }
  if (p_add_newline) {
    putchar('\n');
    ms.newLine = 1;
    fflush(stdout);
  }
}

// Records a pending finish for the testbench and switches warnings and errors
// off in every unit, the default unit included.
void record_external_finish(int32_t p_finish_type) {
  auto **l_units = static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
  ms.finish_pending = 1;
  ms.finish_type = p_finish_type;
  if (!l_units) return;  // reported by ht_sorted_list; the finish is still recorded
  for (UnitInfo **u = l_units; *u; ++u) {
    (*u)->enable[kTagWarning] = 0;
    (*u)->enable[kTagError] = 0;
  }
  free(l_units);
}

void limit_check(int32_t p_count, int32_t p_limit, const char *p_what, int p_status,
                 int32_t p_finish_type) {
  if (p_count < p_limit) return;
  if (ms.external_finish == 0) {
    printf("\nINFO(%s): MAX %s REACHED - SIMULATION TERMINATED\n", modulename, p_what);
    const char *l_time = tf_strgettime();
    printf("INFO(%s): TIME %s, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n", modulename,
           l_time ? l_time : "");
    printf("Ending simulation \nSIM_ERR_STATUS:%d \n", p_status);
    tf_dofinish();
    return;
  }
  if (ms.finish_pending) return;
  record_external_finish(p_finish_type);
}

void warningCheck() {
  limit_check(ms.global_warnings, ms.max_warnings, "WARNINGS", 2, FINISH_TYPE_WARNINGS);
}

void errorCheck() { limit_check(ms.global_errors, ms.max_errors, "ERRORS", 1, FINISH_TYPE_ERRORS); }

}  // namespace

void print_tagged_line(const char *p_prefix, const char *p_unit, char *p_output, int p_mon_type,
                       int p_add_newline) {
  const char *l_name = current_instance_name();
  if (!l_name) l_name = kNoInstance;
  const char *l_dot = strchr(l_name, '.');
  const char *l_inst = l_dot ? l_dot + 1 : l_name;
  // The instance name belongs to the simulator: copied before the time is
  // asked for. Short texts stay on the stack.
  char l_mod_buf[128];
  size_t l_modlen = strlen(l_inst);
  char *l_modname = copy_text(l_mod_buf, sizeof l_mod_buf, l_inst, l_modlen);
  const char *l_time = l_modname ? tf_strgettime() : nullptr;
  if (!l_time) l_time = "";
  const char *l_format = l_tag_gen[p_mon_type];
  // Four "%s" placeholders are replaced by the texts; the rest is copied.
  size_t l_taglen = strlen(l_format) - 8 + strlen(l_time) + strlen(p_unit) + strlen(p_prefix) + l_modlen;
  char l_tag_buf[256];
  char *l_tag_string = nullptr;
  if (l_modname) {
    l_tag_string = l_taglen < sizeof l_tag_buf ? l_tag_buf : static_cast<char *>(mon_malloc(l_taglen + 1));
  }
  if (!l_tag_string) {
    printf("ERROR(%s): Can not generate tag for output\n", modulename);
    tf_dofinish();
    if (l_modname) release_copy(l_modname, l_mod_buf);
    return;
  }
  const char *l_args[] = {l_time, p_unit, p_prefix, l_modname};
  fill_tag(l_tag_string, l_format, l_args);

  if (p_mon_type == MON_TYPE_WARNING) ms.global_warnings++;
  if (p_mon_type == MON_TYPE_ERROR) {
    ms.global_errors++;
    if (p_add_newline && ms.newLine == 0) {
      putchar('\n');
      ms.newLine = 1;
    }
  }
  smart_write_tagged_output(l_tag_string, p_output, p_add_newline);
  release_copy(l_modname, l_mod_buf);
  release_copy(l_tag_string, l_tag_buf);
  warningCheck();
  errorCheck();
}

void cDomon(int p_add_newline, const char *p_unitName, int p_tag, const char *p_format,
            va_list p_args) noexcept {
  if (!ms.unit_tbl) init_unit_tbl();
  if (p_tag < 0 || p_tag >= kNumTags) {
    printf("ERROR(cDispmon): tag should be between 0 and 49\n");
    return;
  }
  int l_mon_type = mon_type_for(p_unitName, p_tag);
  if (l_mon_type == MON_TYPE_NONE) return;

  // One pass into a stack buffer gives the text, or its length when it is
  // longer; a longer text gets a second pass into a buffer of its size. A
  // va_list is walked once, so the first pass works on a copy.
  char l_stack[256];
  int osize = -1;
  if (p_format) {
    va_list l_measure;
    va_copy(l_measure, p_args);
    osize = vsnprintf(l_stack, sizeof l_stack, p_format, l_measure);
    va_end(l_measure);
  }
  char *l_text = nullptr;
  if (osize >= 0 && static_cast<size_t>(osize) < sizeof l_stack) {
    l_text = l_stack;
  } else if (osize >= 0) {
    l_text = static_cast<char *>(mon_malloc(static_cast<size_t>(osize) + 1));
    if (l_text) vsnprintf(l_text, static_cast<size_t>(osize) + 1, p_format, p_args);
  }
  if (!l_text) {
    printf("ERROR(cDispmon): could not render message\n");
    return;
  }
  print_tagged_line("", p_unitName, l_text, l_mon_type, p_add_newline);
  release_copy(l_text, l_stack);
}

int cDispmon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(1, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

int cWritemon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(0, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

// The three tasks read and write only the arguments they have: Icarus aborts
// on any argument access of a call with fewer arguments.

int check_num_dispmon_errors() noexcept {
  if (tf_nump() < 1) {
    printf("ERROR(check_num_dispmon_errors): Usage: $check_num_dispmon_errors(count)\n");
    return 0;
  }
  tf_putp(1, ms.global_errors);
  return 0;
}

int check_mon() noexcept {
  if (tf_nump() < 2) {
    printf("ERROR(check_mon): Usage: $check_mon(type, pending)\n");
    return 0;
  }
  tf_putp(2, ms.finish_pending);
  tf_putp(1, ms.finish_type);
  return 0;
}

int enable_dispmon_finish() noexcept {
  if (tf_nump() < 1) {
    printf("ERROR(enable_dispmon_finish): Usage: $enable_dispmon_finish(value)\n");
    return 0;
  }
  ms.external_finish = tf_getp(1) == 0 ? 1 : 0;
  return 0;
}
