// The library's start-up options, all in one list, and the check of the
// command line against it: a plusarg that looks like one of them but is none
// (a misspelt name, a wrong separator, a second copy of an option of which
// only the first counts) gets one "disp" notice at tag 30 naming the option
// it was probably meant to be. Every "+mon_" plusarg is the library's, so one
// that is no option names the nearest option however far; other plusargs far
// from every option belong to the testbench and are left alone.
//
// An option added to the library gets its row in kOptions.
#include "core/option_list.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/numbers.h"
#include "core/units.h"
#include "hosts/host_services.h"

namespace {

enum class Form {
  kFlag,    // the name alone: +quiet
  kValue,   // the name, '=' and a value: +mon_log=PATH
  kNumber,  // as kValue, or the digits straight after the name: +maxerror7
  kSpec,    // the name, '+' and a monitor spec: +mon+SPEC
  kList,    // as kValue, and every copy counts: +mon_scope=PATTERN:SPEC
};

struct Option {
  const char *name;   // as typed after the '+'
  Form form;
  const char *shown;  // as the user guide writes it
};

const Option kOptions[] = {
    {"maxerror", Form::kNumber, "+maxerror=N"},
    {"maxwarning", Form::kNumber, "+maxwarning=N"},
    {"debug_all", Form::kFlag, "+debug_all"},
    {"info_all", Form::kFlag, "+info_all"},
    {"mon", Form::kSpec, "+mon+SPEC"},
    {"quiet", Form::kFlag, "+quiet"},
    {"noquiet", Form::kFlag, "+noquiet"},
    {"mon_flush", Form::kValue, "+mon_flush=step|message"},
    {"mon_summary", Form::kFlag, "+mon_summary"},
    {"mon_exit_status", Form::kFlag, "+mon_exit_status"},
    {"mon_time", Form::kValue, "+mon_time=UNIT[,DIGITS]"},
    {"mon_where", Form::kFlag, "+mon_where"},
    {"mon_log", Form::kValue, "+mon_log=PATH"},
    {"mon_jsonl", Form::kValue, "+mon_jsonl=PATH"},
    {"mon_expect", Form::kValue, "+mon_expect=unit:tag:count[:text],..."},
    {"mon_scope", Form::kList, "+mon_scope=PATTERN:SPEC"},
    {"mon_waive", Form::kList, "+mon_waive=UNIT:TAG[:TEXT][@PATTERN]"},
    {"mon_require", Form::kList, "+mon_require=UNIT[:TAG]:N"},
    {"mon_fail_on_warning", Form::kFlag, "+mon_fail_on_warning"},
    {"mon_usage_apart", Form::kFlag, "+mon_usage_apart"},
    {"mon_recorder", Form::kValue, "+mon_recorder=N[,BYTES[,all]]"},
    {"mon_junit", Form::kValue, "+mon_junit=PATH"},
    {"mon_suite", Form::kValue, "+mon_suite=NAME"},
    {"mon_test", Form::kValue, "+mon_test=NAME"},
    {"mon_seed", Form::kValue, "+mon_seed=N"},
    {"mon_revision", Form::kValue, "+mon_revision=TEXT"},
    {"mon_junit_text", Form::kValue, "+mon_junit_text=BYTES"},
};

// Option names are short; a typed name longer than this is near none of them.
constexpr size_t kMaxCompared = 40;

bool starts_with(const char *p_text, const char *p_prefix, size_t p_len) {
  return strncmp(p_text, p_prefix, p_len) == 0;
}

// The prefixes under which the option is looked up, in the order the start-up
// pass tries them: its name with the separator of its form, and for a number
// the bare name too. Of several plusargs, the first that the first prefix
// finds counts.
struct Lookups {
  char prefix[2][24];
  int count;
};

Lookups lookups(const Option &p_option) {
  Lookups l_out{};
  const char *l_separator = "";
  if (p_option.form == Form::kValue || p_option.form == Form::kNumber ||
      p_option.form == Form::kList)
    l_separator = "=";
  if (p_option.form == Form::kSpec) l_separator = "+";
  snprintf(l_out.prefix[0], sizeof l_out.prefix[0], "%s%s", p_option.name, l_separator);
  l_out.count = 1;
  if (p_option.form == Form::kNumber) {
    snprintf(l_out.prefix[1], sizeof l_out.prefix[1], "%s", p_option.name);
    l_out.count = 2;
  }
  return l_out;
}

bool begins_with_lookup(const char *p_text, const Option &p_option) {
  Lookups l_lookups = lookups(p_option);
  for (int i = 0; i < l_lookups.count; ++i) {
    if (starts_with(p_text, l_lookups.prefix[i], strlen(l_lookups.prefix[i]))) return true;
  }
  return false;
}

// Whether p_text (a plusarg without its '+') is p_option written right.
bool is_written_as(const char *p_text, const Option &p_option) {
  size_t l_len = strlen(p_option.name);
  if (!starts_with(p_text, p_option.name, l_len)) return false;
  char l_next = p_text[l_len];
  switch (p_option.form) {
    case Form::kFlag:
      return l_next == '\0';
    case Form::kValue:
    case Form::kList:
      return l_next == '=';
    case Form::kNumber:
      return l_next == '\0' || l_next == '=' || isdigit(static_cast<unsigned char>(l_next));
    case Form::kSpec:
      return l_next == '+';
  }
  return false;
}

// The name as compared, into p_out (room for kMaxCompared + 1): lower case,
// without '_' and '-'. Its length, or kMaxCompared + 1 when it is longer.
size_t folded(const char *p_name, size_t p_len, char *p_out) {
  size_t l_out = 0;
  for (size_t i = 0; i < p_len; ++i) {
    char c = p_name[i];
    if (c == '_' || c == '-') continue;
    if (l_out == kMaxCompared) return kMaxCompared + 1;
    p_out[l_out++] = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  p_out[l_out] = '\0';
  return l_out;
}

// Edits (insert, delete, replace, swap two neighbours) that turn a into b.
size_t edit_distance(const char *a, size_t na, const char *b, size_t nb) {
  size_t d[kMaxCompared + 1][kMaxCompared + 1];
  for (size_t i = 0; i <= na; ++i) d[i][0] = i;
  for (size_t j = 0; j <= nb; ++j) d[0][j] = j;
  for (size_t i = 1; i <= na; ++i) {
    for (size_t j = 1; j <= nb; ++j) {
      size_t l_cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + l_cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[na][nb];
}

// How many edits still make a name of this length a near miss: none for the
// shortest names, which the testbench's own plusargs meet too easily.
size_t edits_allowed(size_t p_length) {
  if (p_length <= 3) return 0;
  if (p_length <= 6) return 1;
  return 2;
}

// The option that p_text, written wrong, was probably meant to be; NULL when
// it is near none.
const Option *meant(const char *p_text) {
  char l_typed[kMaxCompared + 1];
  size_t l_typed_len = folded(p_text, strcspn(p_text, "=+"), l_typed);
  if (l_typed_len == 0 || l_typed_len > kMaxCompared) return nullptr;
  const Option *l_best = nullptr;
  size_t l_best_distance = 0;
  for (const Option &l_option : kOptions) {
    char l_name[kMaxCompared + 1];
    size_t l_name_len = folded(l_option.name, strlen(l_option.name), l_name);
    size_t l_distance = edit_distance(l_typed, l_typed_len, l_name, l_name_len);
    if (l_distance > edits_allowed(l_name_len)) continue;
    if (!l_best || l_distance < l_best_distance) {
      l_best = &l_option;
      l_best_distance = l_distance;
    }
  }
  return l_best;
}

// Every name that begins with "mon_" is the library's: the option nearest to
// p_text, however far, among those of the same beginning ("mon_"); the longest
// common beginning wins, then the fewest edits. NULL for any other name.
const Option *nearest_own(const char *p_text) {
  for (int i = 0; i < 4; ++i) {
    if (tolower(static_cast<unsigned char>(p_text[i])) != "mon_"[i]) return nullptr;
  }
  char l_typed[kMaxCompared + 1];
  size_t l_typed_len = folded(p_text, strcspn(p_text, "=+"), l_typed);
  if (l_typed_len > kMaxCompared) l_typed_len = folded(p_text, kMaxCompared, l_typed);
  const Option *l_best = nullptr;
  size_t l_best_common = 0;
  size_t l_best_distance = 0;
  for (const Option &l_option : kOptions) {
    if (strncmp(l_option.name, "mon_", 4) != 0) continue;
    char l_name[kMaxCompared + 1];
    size_t l_name_len = folded(l_option.name, strlen(l_option.name), l_name);
    size_t l_common = 0;
    while (l_common < l_typed_len && l_common < l_name_len && l_typed[l_common] == l_name[l_common])
      ++l_common;
    size_t l_distance = edit_distance(l_typed, l_typed_len, l_name, l_name_len);
    if (!l_best || l_common > l_best_common ||
        (l_common == l_best_common && l_distance < l_best_distance)) {
      l_best = &l_option;
      l_best_common = l_common;
      l_best_distance = l_distance;
    }
  }
  return l_best;
}

const Option *meant_or_nearest_own(const char *p_text) {
  const Option *l_meant = meant(p_text);
  return l_meant ? l_meant : nearest_own(p_text);
}

// The plusarg of the command line (without '+') that the start-up pass reads
// for p_option.
const char *counted(char **p_argv, int p_argc, const Option &p_option) {
  Lookups l_lookups = lookups(p_option);
  for (int n = 0; n < l_lookups.count; ++n) {
    for (int i = 0; i < p_argc; ++i) {
      const char *l_word = p_argv[i];
      if (l_word && l_word[0] == '+' &&
          starts_with(l_word + 1, l_lookups.prefix[n], strlen(l_lookups.prefix[n])))
        return l_word + 1;
    }
  }
  return nullptr;
}

// The notice for p_text, which is not written as p_option but begins with one
// of its lookups. A flag is on whatever follows its name. A number is read
// from what follows the name, and only when no plusarg written right comes
// first: the notice says whether the value was taken, and which.
void misread_notice(char **p_argv, int p_argc, const char *p_text, const Option &p_option) {
  if (p_option.form != Form::kNumber) {
    notice(kTagNotice, "Plusarg \"+%s\" is misspelt but read as %s", p_text,
             p_option.shown);
    return;
  }
  const char *l_counted = counted(p_argv, p_argc, p_option);
  if (l_counted != p_text) {
    notice(kTagNotice,
             "Plusarg \"+%s\" is misspelt and not read; \"+%s\" counts for %s", p_text,
             l_counted, p_option.shown);
    return;
  }
  const char *l_value = p_text + strlen(p_option.name);
  int32_t l_limit = read_limit(l_value);
  if (l_limit == 0) {
    notice(kTagNotice,
             "Plusarg \"+%s\" is misspelt and its value is not taken: %s reads \"%s\" from "
             "it, which is no number",
             p_text, p_option.shown, l_value);
  } else {
    notice(kTagNotice, "Plusarg \"+%s\" is misspelt but read as +%s=%d",
             p_text, p_option.name, static_cast<int>(l_limit));
  }
}

}  // namespace

void check_plusarg_mistakes() {
  char **l_argv = nullptr;
  int l_argc = host_command_line(&l_argv);
  if (l_argc <= 0 || !l_argv) return;  // no command line from this simulator
  for (int i = 0; i < l_argc; ++i) {
    if (!l_argv[i] || l_argv[i][0] != '+') continue;
    const char *l_text = l_argv[i] + 1;
    const Option *l_right = nullptr;
    const Option *l_reader = nullptr;
    for (const Option &l_option : kOptions) {
      if (is_written_as(l_text, l_option)) l_right = &l_option;
      if (!l_reader && begins_with_lookup(l_text, l_option)) l_reader = &l_option;
    }
    if (l_right) {
      if (l_right->form == Form::kFlag) continue;  // a flag given twice is still the flag
      if (l_right->form == Form::kList) continue;  // every copy counts
      const char *l_counted = counted(l_argv, l_argc, *l_right);
      if (l_counted && l_counted != l_text) {
        notice(kTagNotice, "Plusarg \"+%s\" repeats %s; only \"+%s\" counts",
                 l_text, l_right->shown, l_counted);
      }
    } else if (l_reader) {
      misread_notice(l_argv, l_argc, l_text, *l_reader);
    } else if (const Option *l_meant = meant_or_nearest_own(l_text)) {
      notice(kTagNotice,
               "Plusarg \"+%s\" is not a monitor option; did you mean %s?", l_text,
               l_meant->shown);
    }
  }
}

bool option_counts_every_copy(const char *p_word) {
  for (const Option &l_option : kOptions) {
    if (l_option.form == Form::kList && is_written_as(p_word, l_option)) return true;
  }
  return false;
}
