// Fuzzes the format parser and renderer with random formats and argument texts.
//
// Input: one control byte, then NUL-separated fields: the format, the time
// text, the instance name (empty: no instance), and up to 16 argument texts
// (a field holding only 0x7f: the simulator gives no text). Control bits:
// 0 also run $dispmon, 1 also run $writemon (each without a call-site record,
// then with the one the compile-time check makes), 2 also count the format's
// arguments as the compile-time check does; bits 3 to 7 choose the tag, bit
// 4 also makes the values read as bits signed, and bit 5 has the checked
// call site read its values of bits through kept handles.
//
// The one-pass renderer of $dispmon must give what dispmon_parse gives: the
// same text, or no text with the same finish request.
//
// Besides memory safety, the rendered length must be what the pieces predict:
// literal and invalid texts, each value's field (the larger of its width and
// its stripped length), and the texts of '%m', '%t' (the ticks the time text
// reads as) and '%%'.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <veriuser.h>

#include "core/callsite.h"
#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/recorder.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "fake_services.h"
#include "fuzz_host.h"
#include "kestrane/monitor.h"

namespace {

constexpr size_t kMaxValues = 16;
constexpr char kNoText[] = "\x7f";
constexpr int kFirstValue = 4;

struct Input {
  unsigned control = 0;
  std::string format;
  std::string time;
  std::optional<std::string> instance;
  std::vector<std::optional<std::string>> values;
};

Input decode(const uint8_t *data, size_t size) {
  Input in;
  if (size == 0) return in;
  in.control = data[0];
  std::vector<std::string> fields(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) fields.emplace_back();
    else fields.back() += static_cast<char>(data[i]);
  }
  in.format = fields[0];
  if (fields.size() > 1) in.time = fields[1];
  if (fields.size() > 2 && !fields[2].empty()) in.instance = fields[2];
  for (size_t i = 3; i < fields.size() && in.values.size() < kMaxValues; ++i) {
    if (fields[i] == kNoText) in.values.emplace_back();
    else in.values.emplace_back(fields[i]);
  }
  return in;
}

// The length of a value after the '0' flag stripped it: leading '0' and ' '
// go while another character follows.
size_t stripped_length(const std::string &v, bool strip) {
  size_t skip = 0;
  if (strip) {
    while (skip + 1 < v.size() && (v[skip] == '0' || v[skip] == ' ')) ++skip;
  }
  return v.size() - skip;
}

enum class Outcome { kText, kRanOut, kNoMemory };

struct Prediction {
  Outcome outcome = Outcome::kText;
  uint64_t length = 0;  // of the message so far; of the whole message for kText
  // The output buffer grows to its length plus 100 bytes; once that passes
  // the allocation limit, a growth may fail first, and is then reported.
  bool growth_may_fail = false;
};

Prediction predict(const FmtArray *pieces, const Input &in) {
  Prediction p;
  size_t pno = kFirstValue;
  size_t nump = kFirstValue - 1 + in.values.size();
  for (size_t i = 0; i < pieces->used; ++i) {
    const FmtInfo *fi = pieces->f[i];
    if (fi->text) {
      p.length += strlen(fi->text);
    } else if (fi->cvt_spec == '%') {
      p.length += 1;
    } else if (fi->cvt_spec == 'm') {
      p.length += in.instance ? in.instance->size() : strlen("pli callback");
    } else if (fi->cvt_spec == 't') {
      // %t shows the exact ticks the time text reads as.
      p.length += std::to_string(std::strtoull(in.time.c_str(), nullptr, 10)).size();
    } else {
      if (pno > nump) {
        p.outcome = Outcome::kRanOut;
        return p;
      }
      const std::optional<std::string> &v = in.values[pno - kFirstValue];
      ++pno;
      if (!v) continue;  // no text from the simulator: nothing appended
      uint64_t len = stripped_length(*v, fi->strip);
      uint64_t field = fi->width > len ? fi->width : len;
      if (field >= fuzz::kAllocLimit) {
        p.outcome = Outcome::kNoMemory;
        return p;
      }
      p.length += field;
    }
    if (p.length + 100 > fuzz::kAllocLimit) p.growth_may_fail = true;
  }
  return p;
}

[[noreturn]] void fail(const char *what, const Input &in) {
  fprintf(stderr, "format fuzz: %s; format \"%s\"\n", what, in.format.c_str());
  abort();
}

void start_call(const Input &in, int tag) {
  std::vector<fuzz::Arg> args = {fuzz::str("u"), fuzz::Arg{}, fuzz::str(in.format)};
  args[1].value = tag;
  args[1].type = tf_readonly;  // a number: the check keeps its value
  for (const auto &v : in.values) {
    fuzz::Arg a;
    a.text = v;
    args.push_back(a);
  }
  fake_services::set_arg_kinds({kArgLiteral, kArgOther, kArgLiteral});
  fuzz::begin_call(std::move(args), in.instance);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::silence_stdout();
  // Every tag shown, and limits that the run never reaches.
  fuzz::set_plusargs({"maxerror=2147483647", "maxwarning=2147483647", "debug_all"});
  recorder_start(RecorderChoice{4, 0, false});
  return 0;
}

namespace {

// A value's text as the binary digits a kept handle reads: each byte one
// digit, 0, 1, x or z.
std::string as_digits(const std::string &p_text) {
  std::string l_digits;
  for (char c : p_text) l_digits += "01xz"[static_cast<unsigned char>(c) & 3];
  return l_digits;
}

// The values read as bits through kept handles, as a checked site reads
// values of bits: both renderers give the same text, and a record of them
// is kept and printed.
// The values of p_in read as bits through kept handles from now on.
void keep_values_as_bits(const Input &p_in) {
  for (size_t i = 0; i < p_in.values.size(); ++i) {
    if (p_in.values[i]) {
      fake_services::set_arg_digits(kFirstValue + static_cast<int>(i), as_digits(*p_in.values[i]),
                                    (p_in.control & 0x10) != 0);
    }
  }
}

void render_kept_values(const Input &p_in, int p_nump) {
  keep_values_as_bits(p_in);
  // The pieces in the values' block, as a checked site keeps both.
  size_t l_pieces = format_pieces_size(p_in.format.c_str());
  if (SiteValues *l_values = site_values_make(kFirstValue, p_nump, l_pieces)) {
    MessageText l_one_pass;
    bool l_rendered = render_message(p_in.format.c_str(), p_nump, kFirstValue, l_one_pass,
                                     nullptr, l_values);
    if (l_pieces) {
      const FormatPieces *l_kept = format_pieces_in(p_in.format.c_str(), site_values_room(l_values));
      MessageText l_by_pieces;
      bool l_from_pieces = render_pieces_message(p_in.format.c_str(), *l_kept, p_nump,
                                                 kFirstValue, l_by_pieces, l_values);
      if (l_rendered && l_from_pieces && strcmp(l_by_pieces.c_str(), l_one_pass.c_str()) != 0)
        fail("the kept pieces render kept values as another text", p_in);
    }
    recorder_keep_task(nullptr, "u", 5, p_in.format.c_str(), p_nump, kFirstValue, 1, l_values);
    recorder_dump_unit("u");
    free(l_values);
  }
  fake_services::clear_arg_digits();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in = decode(data, size);
  int tag = static_cast<int>(in.control >> 3) + 18;  // 18 to 49: every type
  fuzz::set_time(in.time);
  start_call(in, tag);

  FmtArray *pieces = parse_fmt(in.format.c_str());
  if (!pieces) fail("parse_fmt gave no pieces", in);
  Prediction want = predict(pieces, in);
  size_t want_args = 0;
  for (size_t i = 0; i < pieces->used; ++i) {
    if (!pieces->f[i]->text && strchr(has_nfld, pieces->f[i]->cvt_spec)) ++want_args;
  }
  FmtArray_delete(pieces);

  int finishes = fuzz::finish_requests();
  int nump = kFirstValue - 1 + static_cast<int>(in.values.size());
  char *out = dispmon_parse(in.format.c_str(), nump, kFirstValue, "u");
  bool finished = fuzz::finish_requests() != finishes;
  bool growth_failed = !out && finished && want.growth_may_fail;
  switch (growth_failed ? Outcome::kNoMemory : want.outcome) {
    case Outcome::kRanOut:
      if (out || finished) fail("a format that ran out of arguments gave a message", in);
      break;
    case Outcome::kNoMemory:
      if (out || !finished) fail("a field too large to allocate was not reported", in);
      break;
    case Outcome::kText:
      if (!out) fail("a renderable format gave no message", in);
      if (finished) fail("a rendered message requested a finish", in);
      if (strlen(out) != want.length) fail("rendered length differs from the pieces", in);
      break;
  }
  // The one-pass renderer of $dispmon gives the same text, or none with the
  // same report; only near the allocation limit may the two differ, where
  // each enlarges its buffer its own way.
  MessageText one_pass;
  int before_one_pass = fuzz::finish_requests();
  bool rendered = render_message(in.format.c_str(), nump, kFirstValue, one_pass);
  bool one_pass_finished = fuzz::finish_requests() != before_one_pass;
  if (!want.growth_may_fail) {
    if (rendered != (out != nullptr)) fail("the one-pass renderer disagrees on giving a message", in);
    if (one_pass_finished != finished) fail("the one-pass renderer disagrees on the finish", in);
    if (out && (one_pass.size() != strlen(out) || memcmp(one_pass.c_str(), out, one_pass.size()) != 0))
      fail("the one-pass renderer gives another text", in);
  } else if (rendered && out && strcmp(one_pass.c_str(), out) != 0) {
    fail("the one-pass renderer gives another text near the allocation limit", in);
  }
  if (rendered && strlen(one_pass.c_str()) != one_pass.size())
    fail("the one-pass renderer's length is wrong", in);
  // The pieces a call site keeps of its literal format render the same text.
  if (FormatPieces *kept = format_pieces(in.format.c_str())) {
    MessageText by_pieces;
    bool from_pieces = render_pieces_message(in.format.c_str(), *kept, nump, kFirstValue, by_pieces);
    free(kept);
    if (!want.growth_may_fail &&
        (from_pieces != rendered || (rendered && strcmp(by_pieces.c_str(), one_pass.c_str()) != 0)))
      fail("the kept pieces render another text", in);
  }
  free(out);
  render_kept_values(in, nump);

  if (in.control & 4) {
    if (monitor_nfmtargs(in.format.c_str()) != want_args) fail("argument count differs", in);
  }
  if (in.control & 3) {
    // Without a call-site record, then with the record its check makes: the
    // constant tag, the literal unit and its record, the format's pieces.
    // The record goes after the input: the next one is another call site.
    // With control bit 5 the values of bits are read through kept handles,
    // which the record keeps in the block of the format's pieces.
    if (in.control & 0x20) keep_values_as_bits(in);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) monitor_checktf();
      if (in.control & 1) do_dispmon_mon();
      if (in.control & 2) do_writemon_mon();
    }
    callsite_release_all();
    fake_services::clear_arg_digits();
  }
  fuzz::end_call();
  return 0;
}
