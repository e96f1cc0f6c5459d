// The rings of suppressed messages and their printing.
//
// Invariants: every record is in exactly one unit's ring and in the list of
// all records, both in call order; g_bytes and g_records are the sums over
// that list, and stay within the cap of bytes and N per ring. A record's
// block holds, after its header, its instance's full name, its location's
// file, and then either the rendered text (a direct call) or the format
// followed by one item per value conversion: a byte 1 and the value's text,
// the bits of a value read through its call site's kept handle (kRawBits),
// or a byte 0 when the simulator gave no value.
#include "core/recorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/args.h"
#include "core/callsite.h"
#include "core/conversion.h"
#include "core/format.h"
#include "core/format_values.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/line_writer.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/where.h"
#include "sinks/sinks.h"

bool g_recorder_on = false;

struct RecordedCall {
  RecordedCall *unit_next;  // the next record of its unit's ring
  RecordedCall *all_prev;   // the list of all records, in call order
  RecordedCall *all_next;
  UnitInfo *unit;
  uint64_t ticks;
  size_t size;              // of the whole block
  int tag;
  bool add_newline;
  bool rendered;            // a direct call: the text is kept, not its format
  char data[1];
};

namespace {

RecorderChoice g_choice{};
RecordedCall *g_oldest = nullptr;
RecordedCall *g_newest = nullptr;
uint64_t g_bytes = 0;
uint64_t g_records = 0;
uint64_t g_peak_bytes = 0;
uint64_t g_peak_records = 0;
bool g_printing = false;  // a ring is being printed: a fault meanwhile prints no ring

// Unlinks p_rec, the oldest record of its ring, from the ring and the list,
// and frees it.
void drop_oldest_of_ring(RecordedCall *p_rec) {
  RecordedRing &l_ring = p_rec->unit->extra->recorded;
  l_ring.head = p_rec->unit_next;
  if (!l_ring.head) l_ring.tail = nullptr;
  --l_ring.count;
  if (p_rec->all_prev) p_rec->all_prev->all_next = p_rec->all_next;
  else g_oldest = p_rec->all_next;
  if (p_rec->all_next) p_rec->all_next->all_prev = p_rec->all_prev;
  else g_newest = p_rec->all_prev;
  g_bytes -= p_rec->size;
  --g_records;
  free(p_rec);
}

// The bytes of one record as it is gathered, before it gets its block.
class Gathered {
 public:
  Gathered() = default;
  ~Gathered() {
    if (buf_ != stack_) free(buf_);
  }
  Gathered(const Gathered &) = delete;
  Gathered &operator=(const Gathered &) = delete;

  bool add(const void *p_bytes, size_t p_len) {
    if (!ok_) return false;
    if (p_len > cap_ - len_ && !grow(p_len)) return ok_ = false;
    memcpy(buf_ + len_, p_bytes, p_len);
    len_ += p_len;
    return true;
  }
  bool add_text(const char *p_text) { return add(p_text, strlen(p_text) + 1); }
  // Room for p_len more bytes, to be written at once; NULL when it cannot be
  // had.
  char *add_room(size_t p_len) {
    if (!ok_) return nullptr;
    if (p_len > cap_ - len_ && !grow(p_len)) {
      ok_ = false;
      return nullptr;
    }
    len_ += p_len;
    return buf_ + len_ - p_len;
  }
  bool fail() { return ok_ = false; }
  bool add_byte(char p_byte) { return add(&p_byte, 1); }
  bool ok() const { return ok_; }
  const char *bytes() const { return buf_; }
  size_t size() const { return len_; }

 private:
  bool grow(size_t p_more) {
    size_t l_cap = cap_ * 2 > len_ + p_more ? cap_ * 2 : len_ + p_more;
    char *l_buf = static_cast<char *>(mon_malloc(l_cap));
    if (!l_buf) return false;
    memcpy(l_buf, buf_, len_);
    if (buf_ != stack_) free(buf_);
    buf_ = l_buf;
    cap_ = l_cap;
    return true;
  }

  char stack_[512];
  char *buf_ = stack_;
  size_t len_ = 0;
  size_t cap_ = sizeof stack_;
  bool ok_ = true;
};

// The items of a value in a record: a value with no text, its text, or its
// words.
constexpr char kNoValue = 0;
constexpr char kValueText = 1;
// A value of bits: this byte (with kRawSigned for a signed value, and
// kRawUnknown when some bit is x or z), its width in bits (seven bits per
// byte, least significant first, the top bit set on all but the last), and
// its bytes, least significant first: the avals, then, with kRawUnknown,
// the bvals (format_values.h). A value without x or z, the common case,
// takes no more room than its bits.
constexpr char kRawBits = 2;
constexpr char kRawSigned = 4;
constexpr char kRawUnknown = 8;
constexpr size_t kWordsOnStack = 8;

// The walker's handler that copies the value of each conversion of the
// current call, as the conversion reads it.
struct ValueKeeper {
  Gathered *out;
  int pno;
  int nump;
  const SiteValues *values;  // the site's kept handles, of the arguments from first on
  int first;
  bool text(const char *, size_t) { return true; }
  bool conversion(const ConvSpec &p_spec, const char *) {
    if (p_spec.failed || !strchr(has_nfld, p_spec.letter)) return true;
    // Arguments that run out print nothing: nothing is recorded either.
    if (pno > nump) return false;
    const void *l_handle =
        radix_group(p_spec.letter) >= 0 ? site_value_handle(values, pno - first) : nullptr;
    if (l_handle) return keep_bits(l_handle, site_value_shape(*values, pno++ - first));
    const char *l_val = nullptr;
    if (g_look_at_values == 0 || arg_conversion_readable(pno, p_spec.letter)) {
      char l_letter = p_spec.letter == 'x' ? 'h' : p_spec.letter == 'X' ? 'H' : p_spec.letter;
      l_val = l_letter == 's' ? tf_getcstringp(pno) : tf_strgetp(pno, l_letter);
    }
    ++pno;
    if (!l_val) return out->add_byte(kNoValue);
    return out->add_byte(kValueText) && out->add_text(l_val);
  }
  // A value of bits is kept as its bits (see kRawBits), its text made only
  // when the record is printed.
  bool keep_bits(const void *p_handle, uint32_t p_shape) {
    const char *l_digits = host_arg_binary(p_handle);
    if (!l_digits) return out->add_byte(kNoValue);
    size_t l_width = p_shape & ~kSiteValueSigned;
    if (!l_width) l_width = strlen(l_digits);
    size_t l_nwords = bit_words(l_width);
    BitWord l_stack[kWordsOnStack];
    BitWord *l_words = l_stack;
    if (l_nwords > kWordsOnStack) {
      l_words = static_cast<BitWord *>(mon_malloc(sizeof(BitWord) * l_nwords));
      if (!l_words) return out->fail();
    }
    pack_binary_digits(l_digits, l_width, l_words);
    bool l_ok = add_bits(l_words, l_width, (p_shape & kSiteValueSigned) != 0);
    if (l_words != l_stack) free(l_words);
    return l_ok;
  }
  bool add_bits(const BitWord *p_words, size_t p_width, bool p_signed) {
    size_t l_nbytes = (p_width + 7) / 8;
    uint32_t l_unknown = 0;
    for (size_t w = 0; w < bit_words(p_width); ++w) l_unknown |= p_words[w].bval;
    char l_item = static_cast<char>(kRawBits | (p_signed ? kRawSigned : 0) |
                                    (l_unknown ? kRawUnknown : 0));
    unsigned char l_width[10];
    size_t l_width_len = 0;
    for (size_t l_rest = p_width;; l_rest >>= 7) {
      l_width[l_width_len++] = static_cast<unsigned char>((l_rest & 0x7f) | (l_rest > 0x7f ? 0x80 : 0));
      if (l_rest <= 0x7f) break;
    }
    char *l_at = out->add_room(1 + l_width_len + l_nbytes * (l_unknown ? 2 : 1));
    if (!l_at) return false;
    *l_at++ = l_item;
    memcpy(l_at, l_width, l_width_len);
    l_at += l_width_len;
    for (size_t j = 0; j < l_nbytes; ++j) {
      *l_at++ = static_cast<char>(p_words[j / 4].aval >> (8 * (j % 4)));
    }
    for (size_t j = 0; l_unknown && j < l_nbytes; ++j) {
      *l_at++ = static_cast<char>(p_words[j / 4].bval >> (8 * (j % 4)));
    }
    return true;
  }
};

// Starts a record's bytes with its instance and, when something will show
// it, its location.
void gather_site(Gathered &p_out, bool p_task) {
  const char *l_name = current_instance_name();
  p_out.add_byte(l_name ? 1 : 0);
  if (l_name) p_out.add_text(l_name);
  int l_line = 0;
  const char *l_file = nullptr;
  if (p_task && (where_in_tag_string() || sink_jsonl_on())) l_file = host_call_file(&l_line);
  p_out.add_byte(l_file ? 1 : 0);
  if (l_file) p_out.add_text(l_file);
  p_out.add(&l_line, sizeof l_line);
}

// Makes the record of p_bytes and puts it at the end of p_unit's ring and of
// the list, after the oldest records that it leaves no room for.
void keep(UnitInfo *p_unit, const char *p_unit_name, int p_tag, int p_add_newline, bool p_rendered,
          const Gathered &p_bytes) {
  if (!p_bytes.ok()) return;
  if (!p_unit) p_unit = unit_record(p_unit_name);
  UnitExtra *l_extra = p_unit ? unit_extra(p_unit) : nullptr;
  if (!l_extra) return;
  RecordedRing *l_ring = &l_extra->recorded;
  size_t l_size = offsetof(RecordedCall, data) + p_bytes.size();
  // A record larger than the whole cap is not kept.
  if (g_choice.bytes && l_size > g_choice.bytes) return;
  // The block is had first: without it, the ring stays as it is.
  auto *l_rec = static_cast<RecordedCall *>(mon_malloc(l_size));
  if (!l_rec) return;
  if (l_ring->count >= g_choice.depth) drop_oldest_of_ring(l_ring->head);
  while (g_choice.bytes && g_oldest && g_bytes + l_size > g_choice.bytes) {
    drop_oldest_of_ring(g_oldest);  // the oldest of all is the oldest of its ring
  }
  l_rec->unit_next = nullptr;
  l_rec->all_prev = g_newest;
  l_rec->all_next = nullptr;
  l_rec->unit = p_unit;
  l_rec->ticks = host_time_ticks();
  l_rec->size = l_size;
  l_rec->tag = p_tag;
  l_rec->add_newline = p_add_newline != 0;
  l_rec->rendered = p_rendered;
  memcpy(l_rec->data, p_bytes.bytes(), p_bytes.size());
  if (l_ring->tail) l_ring->tail->unit_next = l_rec;
  else l_ring->head = l_rec;
  l_ring->tail = l_rec;
  ++l_ring->count;
  if (g_newest) g_newest->all_next = l_rec;
  else g_oldest = l_rec;
  g_newest = l_rec;
  g_bytes += l_size;
  ++g_records;
  if (g_bytes > g_peak_bytes) g_peak_bytes = g_bytes;
  if (g_records > g_peak_records) g_peak_records = g_records;
}

// The parts of a record's block.
struct RecordParts {
  const char *instance;
  const char *file;
  int line;
  const char *body;  // the text, or the format with its values after it
};

RecordParts parts_of(const RecordedCall *p_rec) {
  RecordParts l_parts{};
  const char *l_pos = p_rec->data;
  if (*l_pos++) {
    l_parts.instance = l_pos;
    l_pos += strlen(l_pos) + 1;
  }
  if (*l_pos++) {
    l_parts.file = l_pos;
    l_pos += strlen(l_pos) + 1;
  }
  memcpy(&l_parts.line, l_pos, sizeof l_parts.line);
  l_parts.body = l_pos + sizeof l_parts.line;
  return l_parts;
}

// The source of a recorded call's conversions: its instance, its time, and
// its kept value items from value on.
struct RecordedValues {
  const char *item;  // the next kept value item
  const char *instance_name;
  uint64_t call_ticks;

  const char *instance() const { return instance_name ? instance_name : kNoInstance; }
  uint64_t ticks() const { return call_ticks; }
  template <typename Out>
  Rendered value(const ConvSpec &p_spec, Out &p_out) {
    if (!strchr(has_nfld, p_spec.letter)) return Rendered::kDone;
    char l_kind = *item++;
    if (l_kind == kNoValue) return Rendered::kDone;
    if (l_kind & kRawBits) return raw_field(p_spec, l_kind, p_out);
    const char *l_val = item;
    item += strlen(item) + 1;
    return p_out.field(p_spec, l_val) ? Rendered::kDone : Rendered::kFailed;
  }
  // The text of kept words, made now as the conversion would have made it at
  // the call.
  template <typename Out>
  Rendered raw_field(const ConvSpec &p_spec, char p_item, Out &p_out) {
    size_t l_width = 0;
    for (unsigned l_shift = 0;; l_shift += 7) {
      auto l_byte = static_cast<unsigned char>(*item++);
      l_width |= static_cast<size_t>(l_byte & 0x7f) << l_shift;
      if (!(l_byte & 0x80)) break;
    }
    size_t l_nwords = bit_words(l_width);
    size_t l_nbytes = (l_width + 7) / 8;
    BitWord l_stack[kWordsOnStack];
    BitWord *l_words = l_stack;
    if (l_nwords > kWordsOnStack) {
      l_words = static_cast<BitWord *>(mon_malloc(sizeof(BitWord) * l_nwords));
      if (!l_words) return Rendered::kFailed;
    }
    memset(l_words, 0, sizeof(BitWord) * l_nwords);
    const auto *l_bytes = reinterpret_cast<const unsigned char *>(item);
    for (size_t j = 0; j < l_nbytes; ++j) {
      l_words[j / 4].aval |= static_cast<uint32_t>(l_bytes[j]) << (8 * (j % 4));
    }
    if (p_item & kRawUnknown) {
      for (size_t j = 0; j < l_nbytes; ++j) {
        l_words[j / 4].bval |= static_cast<uint32_t>(l_bytes[l_nbytes + j]) << (8 * (j % 4));
      }
    }
    item += l_nbytes * ((p_item & kRawUnknown) ? 2 : 1);
    ValueText l_text;
    const char *l_val =
        l_text.make(l_words, l_width, (p_item & kRawSigned) != 0, radix_group(p_spec.letter));
    bool l_ok = l_val && p_out.field(p_spec, l_val, l_text.size());
    if (l_words != l_stack) free(l_words);
    return l_ok ? Rendered::kDone : Rendered::kFailed;
  }
};

// The walker's handler that renders a recorded format over its kept values,
// as the task would have rendered it at the call; ok false when the room
// could not be had.
struct RecordRenderer {
  MessageText *out;
  RecordedValues source;
  bool ok = true;

  bool text(const char *p_text, size_t p_len) {
    if (!out->reserve(p_len)) return ok = false;
    out->append(p_text, p_len);
    return true;
  }
  bool field(const ConvSpec &p_spec, const char *p_val, size_t p_len = SIZE_MAX) {
    return append_field(*out, p_spec, p_val, p_len) || (ok = false);
  }
  bool conversion(const ConvSpec &p_spec, const char *p_pct) {
    if (p_spec.failed) return text(p_pct, static_cast<size_t>(p_spec.next - p_pct));
    return render_conversion(p_spec, source, *this) == Rendered::kDone || (ok = false);
  }
};

// Prints one record with the recorded label.
void print_record(const RecordedCall *p_rec) {
  RecordParts l_parts = parts_of(p_rec);
  MessageText l_text;
  const char *l_shown = l_parts.body;
  if (!p_rec->rendered) {
    const char *l_format = l_parts.body;
    RecordRenderer l_render{&l_text, {l_format + strlen(l_format) + 1, l_parts.instance,
                                      p_rec->ticks}};
    format_walk(l_format, l_render);
    if (!l_render.ok) {
      out_printf("ERROR(%s): could not render a recorded message\n", modulename);
      return;
    }
    l_shown = l_text.c_str();
  }
  RecordedLine l_line{p_rec->unit->unit, p_rec->tag,    l_shown,        p_rec->add_newline,
                      l_parts.instance,  p_rec->ticks,  l_parts.file,   l_parts.line};
  print_recorded_line(l_line);
}

// Prints the records of p_unit (NULL: of every unit, in call order) and
// frees them.
void print_and_empty(UnitInfo *p_unit) {
  if (g_printing) return;
  g_printing = true;
  if (p_unit) {
    while (p_unit->extra && p_unit->extra->recorded.head) {
      RecordedCall *l_rec = p_unit->extra->recorded.head;
      print_record(l_rec);
      drop_oldest_of_ring(l_rec);
    }
  } else {
    while (g_oldest) {
      RecordedCall *l_rec = g_oldest;
      print_record(l_rec);
      drop_oldest_of_ring(l_rec);
    }
  }
  g_printing = false;
}

// Frees every record, at the end of the run.
void release_all() {
  while (g_oldest) drop_oldest_of_ring(g_oldest);
}

}  // namespace

bool recorder_choice_parse(const char *p_value, RecorderChoice *p_choice) {
  RecorderChoice l_choice{};
  DecimalText l_depth = read_decimal(p_value, false);
  if (!l_depth.ok || l_depth.negative || l_depth.overflow || l_depth.magnitude < 1 ||
      l_depth.magnitude > kRecorderMaxDepth) {
    return false;
  }
  l_choice.depth = static_cast<uint32_t>(l_depth.magnitude);
  const char *l_pos = l_depth.end;
  if (*l_pos == ',') {
    DecimalText l_bytes = read_decimal(l_pos + 1, false);
    if (!l_bytes.ok || l_bytes.negative || l_bytes.overflow) return false;
    l_choice.bytes = l_bytes.magnitude;
    l_pos = l_bytes.end;
    if (strcmp(l_pos, ",all") == 0) {
      l_choice.all = true;
      l_pos += 4;
    }
  }
  if (*l_pos) return false;
  *p_choice = l_choice;
  return true;
}

void recorder_start(const RecorderChoice &p_choice) {
  g_choice = p_choice;
  g_recorder_on = true;
  at_end_of_run(kEndRelease, release_all);
  on_fault_end(recorder_dump_all);
}

void recorder_keep_task(UnitInfo *p_unit, const char *p_unit_name, int p_tag,
                        const char *p_format, int p_nump, int p_start, int p_add_newline,
                        const SiteValues *p_values) {
  if (!recorder_takes(p_tag)) return;
  Gathered l_bytes;
  gather_site(l_bytes, true);
  l_bytes.add_text(p_format ? p_format : "");
  ValueKeeper l_keeper{&l_bytes, p_start, p_nump, p_values, p_start};
  if (!format_walk(p_format, l_keeper)) return;
  keep(p_unit, p_unit_name, p_tag, p_add_newline, false, l_bytes);
}

void recorder_keep_formatted(UnitInfo *p_unit, const char *p_unit_name, int p_tag,
                             int p_add_newline, const char *p_fmt, va_list p_args) {
  if (!recorder_takes(p_tag) || !p_fmt) return;
  Gathered l_bytes;
  gather_site(l_bytes, false);
  char l_stack[256];
  char *l_text = format_text(l_stack, sizeof l_stack, p_fmt, p_args);
  if (!l_text) return;
  l_bytes.add_text(l_text);
  release_copy(l_text, l_stack);
  keep(p_unit, p_unit_name, p_tag, p_add_newline, true, l_bytes);
}

void recorder_before_error(UnitInfo *p_unit) {
  if (g_choice.all) {
    print_and_empty(nullptr);
  } else if (p_unit) {
    print_and_empty(p_unit);
  }
}

void recorder_dump_unit(const char *p_unit) {
  if (!g_recorder_on || !p_unit) return;
  if (strcmp(p_unit, "all") == 0) {
    print_and_empty(nullptr);
    return;
  }
  if (UnitInfo *l_unit = unit_find(p_unit)) print_and_empty(l_unit);
}

void recorder_dump_all() {
  if (g_recorder_on) print_and_empty(nullptr);
}

uint64_t recorder_peak_bytes() { return g_peak_bytes; }

uint64_t recorder_peak_records() { return g_peak_records; }
