// A test-only PLI 1.0 application that shows what the TF routines give for
// the arguments of its task calls, one line per argument, so that a golden
// output pins down every value conversion: type codes, integer values, texts,
// radix texts with x and z digits, signedness and writes into arguments.
//
// Tasks:
//   $tf_show(args...)          each argument 1..nump+1, as tf_typep, tf_getp,
//                              tf_getcstringp and tf_strgetp see it
//   $tf_show_compiled(args...) the same, from its checktf only
//   $tf_put(n, value, args...) tf_putp(n, value) and its result
//   $tf_where                  tf_nump, tf_getinstance, tf_mipname, tf_strgettime
//   $tf_plusarg(prefixes...)   mc_scan_plusargs of each literal prefix
//   $tf_no_args                every argument routine on a call without arguments
//   $tf_fail_allocs(n)         makes the nth allocation from now on fail, and
//                              every later one
//
// Texts are printed as soon as they are read: the TF layer may hand every
// text out in one shared buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "host.h"
#include "tf_probe.h"

namespace {

// Prints a TF text in quotes, with control bytes escaped, or NULL.
void put_text(const char *p_label, const char *p_text) {
  if (!p_text) {
    printf(" %s=NULL", p_label);
    return;
  }
  printf(" %s=\"", p_label);
  for (const char *c = p_text; *c; ++c) {
    unsigned char l_byte = static_cast<unsigned char>(*c);
    if (l_byte < 0x20 || l_byte >= 0x7f || l_byte == '"' || l_byte == '\\')
      printf("\\x%02x", l_byte);
    else
      putchar(*c);
  }
  putchar('"');
}

// One radix letter: the text for the lower-case letter, then the upper-case
// letter only where it gives something else.
void put_radix(int p_arg, char p_letter) {
  char l_label[2] = {p_letter, '\0'};
  char *l_text = tf_strgetp(p_arg, p_letter);
  put_text(l_label, l_text);
  char l_upper = static_cast<char>(p_letter - 'a' + 'A');
  // Copied before the second call, which may reuse the buffer.
  char *l_copy = l_text ? strdup(l_text) : nullptr;
  char *l_text_upper = tf_strgetp(p_arg, l_upper);
  bool l_same = (!l_copy && !l_text_upper) ||
                (l_copy && l_text_upper && strcmp(l_copy, l_text_upper) == 0);
  if (!l_same) {
    char l_label_upper[2] = {l_upper, '\0'};
    put_text(l_label_upper, l_text_upper);
  }
  free(l_copy);
}

void show_args(const char *p_when) {
  int l_nump = tf_nump();
  printf("%s nump=%d\n", p_when, l_nump);
  // One past the last argument is in range for the TF routines: they give
  // their "no argument" values there.
  for (int i = 1; i <= l_nump + 1; ++i) {
    printf("  %d: type=%d getp=%d", i, tf_typep(i), tf_getp(i));
    put_text("str", tf_getcstringp(i));
    put_radix(i, 'b');
    put_radix(i, 'o');
    put_radix(i, 'd');
    put_radix(i, 'h');
    put_text("x", tf_strgetp(i, 'x'));
    printf("\n");
  }
  fflush(stdout);
}

int show_calltf(int, int) {
  show_args("show");
  return 0;
}

int show_compiled_checktf(int, int) {
  show_args("compiled");
  printf("  time=");
  put_text("t", tf_strgettime());
  printf("\n");
  fflush(stdout);
  return 0;
}

int nothing_calltf(int, int) { return 0; }

int put_calltf(int, int) {
  int l_arg = tf_getp(1);
  int l_value = tf_getp(2);
  int l_rc = tf_putp(l_arg, l_value);
  printf("put %d into %d: rc=%d\n", l_value, l_arg, l_rc);
  fflush(stdout);
  return 0;
}

int where_calltf(int, int) {
  printf("where nump=%d instance=%s", tf_nump(), tf_getinstance() ? "set" : "NULL");
  put_text("mipname", tf_mipname());
  put_text("time", tf_strgettime());
  printf("\n");
  fflush(stdout);
  return 0;
}

int plusarg_calltf(int, int) {
  for (int i = 1; i <= tf_nump(); ++i) {
    // The prefix is copied: the TF layer may reuse its text buffer.
    char *l_prefix = strdup(tf_getcstringp(i));
    printf("plusarg");
    put_text("prefix", l_prefix);
    put_text("value", mc_scan_plusargs(l_prefix));
    printf("\n");
    free(l_prefix);
  }
  fflush(stdout);
  return 0;
}

int no_args_calltf(int, int) {
  printf("no_args nump=%d", tf_nump());
  for (int i = 0; i <= 1; ++i) {
    printf(" | %d: type=%d getp=%d", i, tf_typep(i), tf_getp(i));
    put_text("str", tf_getcstringp(i));
    put_text("h", tf_strgetp(i, 'h'));
    printf(" putp=%d", tf_putp(i, 1));
  }
  printf("\n");
  fflush(stdout);
  return 0;
}

int fail_allocs_calltf(int, int) {
  host::alloc::arm(tf_getp(1), true);
  return 0;
}

char l_show[] = "$tf_show";
char l_show_compiled[] = "$tf_show_compiled";
char l_put[] = "$tf_put";
char l_where[] = "$tf_where";
char l_plusarg[] = "$tf_plusarg";
char l_no_args[] = "$tf_no_args";
char l_fail_allocs[] = "$tf_fail_allocs";

s_tfcell task(char *p_name, int (*p_checktf)(int, int), int (*p_calltf)(int, int)) {
  s_tfcell l_cell{};
  l_cell.type = usertask;
  l_cell.checktf = p_checktf;
  l_cell.calltf = p_calltf;
  l_cell.tfname = p_name;
  l_cell.forwref = 1;
  return l_cell;
}

s_tfcell tf_probe_tasks[] = {
    task(l_show, nullptr, show_calltf),
    task(l_show_compiled, show_compiled_checktf, nothing_calltf),
    task(l_put, nullptr, put_calltf),
    task(l_where, nullptr, where_calltf),
    task(l_plusarg, nullptr, plusarg_calltf),
    task(l_no_args, nullptr, no_args_calltf),
    task(l_fail_allocs, nullptr, fail_allocs_calltf),
    s_tfcell{},
};

}  // namespace

s_tfcell *tf_probe_table() { return tf_probe_tasks; }
