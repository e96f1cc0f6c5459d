// kestrane-rollup [-o MERGED.xml] [--json FILE] [--html FILE] [--baseline FILE]
//                 [--known FILE] [--fail-on new|any] [-j JOBS]
//                 [--expect N | --expect-list FILE] PATH...
//
// Reads the results of many runs: the JUnit files of +mon_junit (*.xml) and
// the JSON-lines records of +mon_jsonl (*.jsonl), folders searched
// recursively. Writes one merged JUnit file with -o, prints the triage table
// (failing signatures ranked by runs, the runs that did not finish, the runs
// expected that did not report, the totals) and exits with the status of
// Triage::exit_status: 1 when any run failed, did not finish or did not
// report, 3 when it found no run or could not read an input.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "line_file.h"
#include "sinks/utf8.h"
#include "triage.h"

namespace fs = std::filesystem;

namespace {

// kNotReported: a run that the regression expects and left no result.
enum class Status { kPassed, kFailed, kNotFinished, kNotReported };

using Signature = SignatureFields;

// What only the merged file writes of a run. A roll-up without -o keeps
// none of it (a night of 100,000 runs would hold their failure texts twice
// and each JUnit file's logs for nothing); a run read as a baseline keeps it.
struct CaseDetail {
  // The failure element of a JUnit input, or what the merged file gets for
  // a run read from records.
  std::string element;  // "failure", "error" or empty
  std::string failure_type, message, body;
  // What the run's JUnit file holds beside its result: the properties (of
  // its test case, else of its suite), and its <system-out> and
  // <system-err> in their order, each as tag and text.
  std::vector<std::pair<std::string, std::string>> properties, outputs;
};

const std::string kNoFile;

struct Run {
  // The path of the run's file, as the roll-up was given it or found it
  // (the list of inputs outlives the runs); none for a run that left none.
  const std::string *file = &kNoFile;
  std::string suite, test;
  double seconds = 0.0;
  Status status = Status::kPassed;
  bool cocotb = false;  // a test case of cocotb's results.xml
  Signature sig;
  std::unique_ptr<CaseDetail> detail;  // kept for the merged file only
  RunFactsPtr facts;
};

struct FileResult {
  std::vector<Run> runs;
  std::string error;  // why the file could not be read; empty when it was
  bool repaired = false;  // bytes that are not UTF-8 were replaced
};

// --- UTF-8 ---

// Replaces in p_text each byte that is not part of valid UTF-8 by U+FFFD;
// true when there was one.
bool repair_utf8(std::string &p_text) {
  const auto *l_bytes = reinterpret_cast<const unsigned char *>(p_text.data());
  size_t l_at = 0, l_size = p_text.size();
  // ASCII needs no look: eight bytes at a time, then the rest.
  for (uint64_t l_word; l_at + 8 <= l_size; l_at += 8) {
    std::memcpy(&l_word, l_bytes + l_at, 8);
    if (l_word & 0x8080808080808080ull) break;
  }
  while (l_at < l_size && l_bytes[l_at] < 0x80) ++l_at;
  if (l_at == l_size) return false;
  std::string l_out(p_text, 0, l_at);
  bool l_repaired = false;
  while (l_at < l_size) {
    size_t l_len = utf8_length(l_bytes + l_at, l_size - l_at);
    if (l_len == 0) {
      l_out += "\xef\xbf\xbd";
      l_repaired = true;
      ++l_at;
    } else {
      l_out.append(p_text, l_at, l_len);
      l_at += l_len;
    }
  }
  if (l_repaired) p_text.swap(l_out);
  return l_repaired;
}

std::string repaired_utf8(std::string p_text) {
  repair_utf8(p_text);
  return p_text;
}

// "HASH TYPE [UNIT] [FILE:LINE] TEXT", as the end-of-run report and the JUnit
// failure's message write it.
std::string signature_line(const Signature &p_sig) {
  std::string l_line = p_sig.hash + " " + p_sig.type;
  for (const std::string *l_part : {&p_sig.unit, &p_sig.site, &p_sig.text})
    if (!l_part->empty()) l_line += " " + *l_part;
  return l_line;
}

bool is_site(const std::string &p_word) {
  size_t l_colon = p_word.rfind(':');
  return l_colon != std::string::npos && l_colon > 0 && l_colon + 1 < p_word.size() &&
         p_word.find_first_not_of("0123456789", l_colon + 1) == std::string::npos;
}

// The fields of a signature line. A RESULT signature has no unit and no
// site, a USAGE or LIMIT signature no unit; otherwise a word FILE:LINE is the
// site, and a word before it the unit. The message of a JUnit file may hold
// an example text on a second line: it is the example.
bool split_signature(const std::string &p_text, Signature &p_sig) {
  size_t l_end_of_line = p_text.find('\n');
  const std::string l_message = p_text.substr(0, l_end_of_line);
  size_t l_at = 0;
  auto next_word = [&](std::string &p_word) {
    if (l_at >= l_message.size()) return false;
    size_t l_end = l_message.find(' ', l_at);
    p_word = l_message.substr(l_at, l_end == std::string::npos ? l_end : l_end - l_at);
    l_at = l_end == std::string::npos ? l_message.size() : l_end + 1;
    return !p_word.empty();
  };
  if (!next_word(p_sig.hash) || p_sig.hash.size() != 8 ||
      p_sig.hash.find_first_not_of("0123456789abcdef") != std::string::npos ||
      !next_word(p_sig.type)) {
    p_sig = Signature();
    return false;
  }
  bool l_no_unit = p_sig.type == "USAGE" || p_sig.type == "LIMIT";
  if (p_sig.type != "RESULT") {
    size_t l_back = l_at;
    std::string l_word;
    if (next_word(l_word)) {
      if (is_site(l_word)) {
        p_sig.site = l_word;
      } else if (l_no_unit) {
        l_at = l_back;
      } else {
        p_sig.unit = l_word;
        l_back = l_at;
        if (next_word(l_word) && is_site(l_word)) p_sig.site = l_word;
        else l_at = l_back;
      }
    } else {
      l_at = l_back;
    }
  }
  p_sig.text = l_at < l_message.size() ? l_message.substr(l_at) : std::string();
  if (l_end_of_line != std::string::npos) {
    std::string l_example = p_text.substr(l_end_of_line + 1);
    p_sig.example = l_example.substr(0, l_example.find('\n'));
  }
  return true;
}

// The text of the first message printed in a failure's body: its second line
// ("TIME: TYPE: UNIT[INSTANCE]: TEXT"), after the prefix.
std::string first_message_text(const std::string &p_body) {
  size_t l_start = p_body.find('\n');
  if (l_start == std::string::npos) return "";
  ++l_start;
  size_t l_end = p_body.find('\n', l_start);
  std::string l_line = p_body.substr(l_start, l_end == std::string::npos ? l_end : l_end - l_start);
  size_t l_prefix = l_line.find("]: ");
  return l_prefix == std::string::npos ? l_line : l_line.substr(l_prefix + 3);
}

// The properties of a JUnit element's <properties>, in their order.
std::vector<std::pair<std::string, std::string>> properties_of(pugi::xml_node p_node) {
  std::vector<std::pair<std::string, std::string>> l_properties;
  for (pugi::xml_node l_property : p_node.child("properties").children("property"))
    l_properties.emplace_back(l_property.attribute("name").as_string(),
                              l_property.attribute("value").as_string());
  return l_properties;
}

// The runs of a JUnit file; with p_detail, each with what the merged file
// writes of it. The runs point at p_path, which outlives them (as with
// read_jsonl and read_file).
FileResult read_junit(const std::string &p_path, bool p_detail) {
  FileResult l_result;
  // The bytes are read first: those that are not UTF-8 are repaired before
  // the parser sees them, so that no text of the file carries them on.
  std::ifstream l_in(p_path, std::ios::binary);
  std::string l_bytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
  if (!l_in.good() && !l_in.eof()) {
    l_result.error = std::strerror(errno);
    return l_result;
  }
  l_result.repaired = repair_utf8(l_bytes);
  pugi::xml_document l_doc;
  pugi::xml_parse_result l_parsed = l_doc.load_buffer(l_bytes.data(), l_bytes.size(),
                                                      pugi::parse_default, pugi::encoding_utf8);
  if (!l_parsed) {
    l_result.error = l_parsed.description();
    return l_result;
  }
  std::vector<pugi::xml_node> l_suites;
  pugi::xml_node l_root = l_doc.document_element();
  if (std::strcmp(l_root.name(), "testsuite") == 0) l_suites.push_back(l_root);
  else if (std::strcmp(l_root.name(), "testsuites") == 0)
    for (pugi::xml_node l_suite : l_root.children("testsuite")) l_suites.push_back(l_suite);
  else {
    l_result.error = "not a JUnit file (no <testsuites> or <testsuite>)";
    return l_result;
  }
  for (pugi::xml_node l_suite : l_suites) {
    auto l_suite_properties = properties_of(l_suite);
    for (pugi::xml_node l_case : l_suite.children("testcase")) {
      Run l_run;
      CaseDetail l_detail;
      l_run.file = &p_path;
      // A merged file keeps the properties in each test case.
      l_detail.properties = l_case.child("properties") ? properties_of(l_case) : l_suite_properties;
      for (const auto &l_property : l_detail.properties)
        if (l_property.first == "cocotb") {
          l_run.cocotb = l_property.second == "True";
          break;
        }
      for (pugi::xml_node l_output : l_case.children())
        if (std::strcmp(l_output.name(), "system-out") == 0 ||
            std::strcmp(l_output.name(), "system-err") == 0)
          l_detail.outputs.emplace_back(l_output.name(), l_output.text().as_string());
      // A test case names its suite in its classname (the monitor's tests
      // inside a run, cocotb's tests); a run's file in the suite too.
      l_run.suite = l_case.attribute("classname").as_string(l_suite.attribute("name").as_string());
      l_run.test = l_case.attribute("name").as_string();
      l_run.seconds = l_case.attribute("time").as_double();
      read_facts(l_suite, l_case, l_run.facts);
      pugi::xml_node l_bad = l_case.child("failure");
      if (!l_bad) l_bad = l_case.child("error");
      if (l_bad) {
        l_detail.element = l_bad.name();
        l_detail.failure_type = l_bad.attribute("type").as_string();
        l_detail.message = l_bad.attribute("message").as_string();
        l_detail.body = l_bad.text().as_string();
        if (l_detail.failure_type == "NOT_FINISHED") {
          l_run.status = Status::kNotFinished;
        } else {
          l_run.status = Status::kFailed;
          if (split_signature(l_detail.message, l_run.sig)) {
            if (l_run.sig.example.empty()) l_run.sig.example = first_message_text(l_detail.body);
          } else {
            // A failure without a signature (a fault, a signal): grouped by
            // its type and message.
            l_run.sig.type = l_detail.failure_type;
            l_run.sig.text = l_detail.message;
          }
        }
      }
      if (p_detail) l_run.detail = std::make_unique<CaseDetail>(std::move(l_detail));
      l_result.runs.push_back(std::move(l_run));
    }
  }
  if (l_result.runs.empty()) l_result.error = "no <testcase>";
  return l_result;
}

// The JUnit failure type of a run by the type of its signature, as
// +mon_junit names it.
std::string junit_type(const std::string &p_signature_type) {
  if (p_signature_type == "ERROR" || p_signature_type == "MUTED") return "ERRORS";
  if (p_signature_type == "MISSING") return "EXPECTED";
  if (p_signature_type == "USAGE" || p_signature_type == "LIMIT") return p_signature_type;
  return "FAILED";
}

// The JUnit error type of a run whose result has the reason p_reason, as
// +mon_junit names it: a run that a signal ended, or that the simulator ended
// itself; empty for any other reason.
std::string error_type(const std::string &p_reason) {
  if (p_reason.rfind("interrupted by ", 0) == 0) return "INTERRUPTED";
  if (p_reason == "ended by $stop") return "STOP";
  if (p_reason.rfind("ended by ", 0) == 0 && p_reason != "ended by the monitor") return "FATAL";
  return "";
}

// What the roll-up reads of a SUMMARY record, taken from the parser's
// events without building a document of the record: its "type", "result"
// and "revision" (empty when not a string), its "reasons" (the strings of
// it, when it is an array) and its "signature" (the string fields of it,
// when it is an object). A key given twice counts with its last value, as
// in a document.
struct Summary {
  std::string type, result, revision;
  bool reasons_array = false;
  std::vector<std::string> reasons;
  bool sig_object = false;
  Signature sig;
};

class SummaryReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit SummaryReader(Summary &p_out) : m_out(p_out) {}

  bool null() override { return value(nullptr); }
  bool boolean(bool) override { return value(nullptr); }
  bool number_integer(number_integer_t) override { return value(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return value(nullptr); }
  bool number_float(number_float_t, const string_t &) override { return value(nullptr); }
  bool string(string_t &p_text) override { return value(&p_text); }
  bool binary(binary_t &) override { return value(nullptr); }
  bool start_object(std::size_t) override {
    if (m_depth == 1 && m_key == kSignature) {
      m_out.sig_object = true;
      m_out.sig = Signature();
    } else {
      value(nullptr);
    }
    ++m_depth;
    return true;
  }
  bool start_array(std::size_t) override {
    if (m_depth == 1 && m_key == kReasons) {
      m_out.reasons_array = true;
      m_out.reasons.clear();
    } else {
      value(nullptr);
    }
    ++m_depth;
    return true;
  }
  bool end_object() override { return end(); }
  bool end_array() override { return end(); }
  bool key(string_t &p_key) override {
    std::string_view l_key = p_key;  // compared by length first
    if (m_depth == 1) {
      m_key = l_key == "type"        ? kType
              : l_key == "result"    ? kResult
              : l_key == "revision"  ? kRevision
              : l_key == "reasons"   ? kReasons
              : l_key == "signature" ? kSignature
                                     : kOther;
    } else if (m_depth == 2 && m_key == kSignature) {
      Signature &g = m_out.sig;
      m_field = l_key == "hash"      ? &g.hash
                : l_key == "type"    ? &g.type
                : l_key == "unit"    ? &g.unit
                : l_key == "site"    ? &g.site
                : l_key == "text"    ? &g.text
                : l_key == "example" ? &g.example
                                     : nullptr;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override {
    return false;
  }

 private:
  enum Key { kOther, kType, kResult, kRevision, kReasons, kSignature };

  // A value (a string, or nullptr for any other) where the record has one,
  // before its depth is counted for an object or array.
  bool value(std::string *p_text) {
    if (m_depth == 1) {
      std::string l_text = p_text ? std::move(*p_text) : std::string();
      switch (m_key) {
        case kType: m_out.type = std::move(l_text); break;
        case kResult: m_out.result = std::move(l_text); break;
        case kRevision: m_out.revision = std::move(l_text); break;
        case kReasons:
          m_out.reasons_array = false;
          m_out.reasons.clear();
          break;
        case kSignature:
          m_out.sig_object = false;
          m_out.sig = Signature();
          break;
        case kOther: break;
      }
    } else if (m_depth == 2 && m_key == kSignature && m_out.sig_object && m_field) {
      *m_field = p_text ? std::move(*p_text) : std::string();
    } else if (m_depth == 2 && m_key == kReasons && m_out.reasons_array && p_text) {
      m_out.reasons.push_back(std::move(*p_text));
    }
    return true;
  }
  bool end() {
    --m_depth;
    return true;
  }

  Summary &m_out;
  int m_depth = 0;
  Key m_key = kOther;
  std::string *m_field = nullptr;
};

// Where a line's record starts: past the blanks before it, at its '{';
// npos when the line does not start an object.
size_t record_start(const std::string &p_line) {
  size_t l_start = p_line.find_first_not_of(" \t\r");
  return l_start != std::string::npos && p_line[l_start] == '{' ? l_start : std::string::npos;
}

// A run's records: the last SUMMARY record decides; a message after it (sent
// after the report, and changing no result, else another SUMMARY follows)
// changes nothing. A file cut off mid-record is read up to its last whole
// one; without a SUMMARY record (an empty file too: the run ended before its
// first record) the run did not finish. Only the last SUMMARY record is
// kept, so memory does not grow with the file. With p_detail, the run has
// what the merged file writes of it.
FileResult read_jsonl(const std::string &p_path, bool p_detail) {
  FileResult l_result;
  LineFile l_in(p_path);
  if (l_in.error()) {
    l_result.error = std::strerror(l_in.error());
    return l_result;
  }
  // Of the SUMMARY records, each parsed once, only what the run needs is
  // kept; the other records are only checked, which builds nothing.
  std::string l_line;
  Summary l_last;
  bool l_summary = false;
  size_t l_number = 0;
  bool l_whole = true;
  while (l_in.next(l_line, &l_whole)) {
    ++l_number;
    if (l_line.empty()) continue;
    if (repair_utf8(l_line)) l_result.repaired = true;
    size_t l_start = record_start(l_line);
    bool l_record = false;
    // The monitor writes its SUMMARY records with their type first.
    if (l_start != std::string::npos && l_line.compare(l_start, 17, "{\"type\":\"SUMMARY\"") == 0) {
      Summary l_this;
      SummaryReader l_reader(l_this);
      l_record = nlohmann::json::sax_parse(l_line, &l_reader);
      if (l_record) {
        l_last = std::move(l_this);
        l_summary = true;
      }
    } else {
      l_record = l_start != std::string::npos && nlohmann::json::accept(l_line);
    }
    if (!l_record) {
      if (!l_whole) break;  // cut off: the run stopped while writing it
      l_result.error = "line " + std::to_string(l_number) + " is not a JSON record";
      return l_result;
    }
  }
  if (l_in.error()) {
    l_result.error = std::strerror(l_in.error());
    return l_result;
  }
  Run l_run;
  CaseDetail l_detail;
  l_run.file = &p_path;
  fs::path l_path(p_path);
  l_run.suite = l_path.parent_path().filename().string();
  if (l_run.suite.empty() || l_run.suite == ".") l_run.suite = "runs";
  l_run.test = l_path.stem().string();
  read_facts(std::move(l_last.revision), l_run.facts);
  if (!l_summary || l_last.type != "SUMMARY") {
    l_run.status = Status::kNotFinished;
    l_detail.element = "error";
    l_detail.failure_type = "NOT_FINISHED";
    l_detail.message = "the simulation did not finish";
    l_detail.body = l_detail.message;
  } else if (l_last.result != "PASSED") {
    l_run.status = Status::kFailed;
    l_detail.element = "failure";
    std::string l_error_type;
    for (const std::string &l_reason : l_last.reasons) {
      l_detail.body += (l_detail.body.empty() ? "" : ", ") + l_reason;
      if (l_error_type.empty()) l_error_type = error_type(l_reason);
    }
    if (l_last.sig_object) {
      // Copied, not moved: the parser's texts are built with room to grow,
      // and a night of runs keeps them.
      l_run.sig = Signature(l_last.sig);
      l_detail.failure_type = junit_type(l_run.sig.type);
      // As the run's JUnit file has it: the example on a line of its own.
      l_detail.message = signature_line(l_run.sig);
      if (!l_run.sig.example.empty() && l_run.sig.example != l_run.sig.text)
        l_detail.message += "\n" + l_run.sig.example.substr(0, l_run.sig.example.find('\n'));
    } else {
      l_run.sig.type = l_detail.failure_type = "FAILED";
      l_run.sig.text = l_detail.message = l_detail.body;
    }
    // A run that did not reach its end is an error, as its JUnit file has it.
    if (!l_error_type.empty()) {
      l_detail.element = "error";
      l_detail.failure_type = l_error_type;
    }
  }
  if (p_detail) l_run.detail = std::make_unique<CaseDetail>(std::move(l_detail));
  l_result.runs.push_back(std::move(l_run));
  return l_result;
}

bool ends_with(const std::string &p_text, const char *p_end) {
  size_t l_len = std::strlen(p_end);
  return p_text.size() >= l_len && p_text.compare(p_text.size() - l_len, l_len, p_end) == 0;
}

FileResult read_file(const std::string &p_path, bool p_detail) {
  try {
    return ends_with(p_path, ".xml") ? read_junit(p_path, p_detail) : read_jsonl(p_path, p_detail);
  } catch (const std::exception &e) {
    FileResult l_result;
    l_result.error = e.what();
    return l_result;
  }
}

// Gives the calling thread a table of file descriptors of its own. The
// threads of one process share one table, and opening or closing a file
// takes its lock: threads that open many small files at once spend most of
// their time waiting for it. A thread with its own table opens and closes
// without the others; it sees the files open when it called this, and the
// files it opens itself are closed when it ends. (ThreadSanitizer, which
// knows of one table only, takes one descriptor number open in two such
// threads for a race.)
void own_descriptors() {
#ifdef CLONE_FILES
  unshare(CLONE_FILES);  // without it, the shared table: slower, no other change
#endif
}

// A file of the roll-up's input and what reading it gave.
struct Input {
  std::string path;
  size_t arg;  // the index of the path given that named it or the folder that holds it
  FileResult result;
};

// The bar of files read, on a terminal only. It is drawn once the listing
// has found every file; the files read before then count.
class Progress {
 public:
  Progress() : m_shown(isatty(STDERR_FILENO) == 1) {}
  void set_total(size_t p_total) {
    std::lock_guard<std::mutex> l_lock(m_mutex);
    m_total = p_total;
    m_known = true;
    if (m_done) draw();
  }
  void step() {
    if (!m_shown) return;
    // Counted under the lock, so that the bar never goes back.
    std::lock_guard<std::mutex> l_lock(m_mutex);
    ++m_done;
    if (m_known) draw();
  }

 private:
  void draw() {
    if (!m_shown) return;
    const size_t l_width = 40;
    size_t l_filled = m_total ? m_done * l_width / m_total : l_width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(l_filled, '#').c_str(),
                 std::string(l_width - l_filled, ' ').c_str(), m_done, m_total);
    if (m_done == m_total) std::fputc('\n', stderr);
  }

  size_t m_total = 0;
  bool m_known = false;
  bool m_shown;
  size_t m_done = 0;
  std::mutex m_mutex;
};

// The files named and those found below the folders named (*.xml and
// *.jsonl), each read with p_jobs threads, in the order of p_args and those
// of each folder in path order. p_missing gets a line for each path that
// cannot be listed.
//
// The threads read while the folders are listed: listing a night's folder
// of 100,000 files takes a good part of the time that the threads take to
// read them, and would otherwise keep them waiting. The
// listing appends to l_inputs, a deque, whose elements never move: a thread
// takes the next file under the lock and fills its result outside it. Once
// all are listed, this thread puts them in order (which needs only their
// paths) while the others read, then reads too.
std::vector<Input *> list_and_read(const std::vector<std::string> &p_args, unsigned p_jobs,
                                   bool p_detail, std::deque<Input> &p_inputs,
                                   std::vector<std::string> &p_missing) {
  std::mutex l_mutex;
  std::condition_variable l_found;
  size_t l_next = 0;
  bool l_listed = false;
  Progress l_progress;
  auto l_read = [&] {
    for (;;) {
      // A few files at a time, so that the threads seldom wait for the lock.
      Input *l_take[8];
      size_t l_count;
      {
        std::unique_lock<std::mutex> l_lock(l_mutex);
        l_found.wait(l_lock, [&] { return l_next < p_inputs.size() || l_listed; });
        if (l_next == p_inputs.size()) return;  // all listed, and all taken
        l_count = std::min(p_inputs.size() - l_next, sizeof l_take / sizeof l_take[0]);
        for (size_t i = 0; i < l_count; ++i) l_take[i] = &p_inputs[l_next++];
      }
      for (size_t i = 0; i < l_count; ++i) {
        l_take[i]->result = read_file(l_take[i]->path, p_detail);
        l_progress.step();
      }
    }
  };
  std::vector<std::thread> l_threads;
  // Found files go to the threads a few at a time; a thread is started for
  // each file found while fewer than p_jobs read. Where no more threads can
  // be started, those there are (this one at least) read all.
  bool l_can_start = true;
  std::vector<std::string> l_batch;
  auto hand_over = [&](size_t p_arg) {
    {
      std::lock_guard<std::mutex> l_lock(l_mutex);
      for (std::string &l_path : l_batch) p_inputs.push_back({std::move(l_path), p_arg, {}});
    }
    l_batch.clear();
    l_found.notify_all();
    while (l_can_start && l_threads.size() + 1 < p_jobs && l_threads.size() < p_inputs.size()) {
      try {
        l_threads.emplace_back([&] {
          own_descriptors();
          l_read();
        });
      } catch (const std::system_error &) {
        l_can_start = false;
      }
    }
  };
  for (size_t l_arg = 0; l_arg < p_args.size(); ++l_arg) {
    const std::string &l_path = p_args[l_arg];
    std::error_code l_ec;
    if (fs::is_directory(l_path, l_ec)) {
      for (fs::recursive_directory_iterator l_it(l_path, l_ec), l_end; !l_ec && l_it != l_end;
           l_it.increment(l_ec)) {
        const std::string &l_name = l_it->path().native();
        if (l_it->is_regular_file(l_ec) && (ends_with(l_name, ".xml") || ends_with(l_name, ".jsonl"))) {
          l_batch.push_back(l_name);
          if (l_batch.size() == 64) hand_over(l_arg);
        }
      }
      if (l_ec) p_missing.push_back(l_path + ": " + l_ec.message());
    } else if (fs::exists(l_path, l_ec)) {
      l_batch.push_back(l_path);
    } else {
      p_missing.push_back(l_path + ": no such file or folder");
    }
    hand_over(l_arg);
  }
  {
    std::lock_guard<std::mutex> l_lock(l_mutex);
    l_listed = true;
  }
  l_found.notify_all();
  l_progress.set_total(p_inputs.size());
  // The deque no longer grows: its paths can be read without the lock.
  // They were listed path by path given: only the files of each are put in
  // order, by a view of their path, which is nearer at hand than the file.
  std::vector<std::pair<std::string_view, Input *>> l_keys;
  l_keys.reserve(p_inputs.size());
  for (Input &l_input : p_inputs) l_keys.emplace_back(l_input.path, &l_input);
  for (auto l_from = l_keys.begin(); l_from != l_keys.end();) {
    auto l_to = std::find_if(l_from, l_keys.end(),
                             [&](const auto &k) { return k.second->arg != l_from->second->arg; });
    std::sort(l_from, l_to, [](const auto &a, const auto &b) { return a.first < b.first; });
    l_from = l_to;
  }
  std::vector<Input *> l_order;
  l_order.reserve(l_keys.size());
  for (const auto &l_key : l_keys) l_order.push_back(l_key.second);
  l_read();
  for (std::thread &l_thread : l_threads) l_thread.join();
  return l_order;
}

// The text as valid UTF-8 (a path may hold any bytes) without the characters
// that XML 1.0 does not allow (control bytes but tab, newline and carriage
// return; U+FFFE, U+FFFF), as the monitor's own JUnit files leave them out.
std::string xml_safe(const std::string &p_text) {
  std::string l_text = repaired_utf8(p_text), l_out;
  for (size_t i = 0; i < l_text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(l_text[i]);
    if (c == 0xef && l_text.compare(i, 2, "\xef\xbf") == 0 && i + 2 < l_text.size() &&
        (l_text[i + 2] == '\xbe' || l_text[i + 2] == '\xbf')) {
      i += 2;
      continue;
    }
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') l_out += l_text[i];
  }
  return l_out;
}

std::string fixed3(double p_seconds) {
  char l_text[64];
  std::snprintf(l_text, sizeof l_text, "%.3f", p_seconds);
  return l_text;
}

// Writes the merged file of p_runs at p_path, each failing run's test case
// with the properties of its triage; false, with *p_error saying why, when
// it cannot be written. Each run has its detail: -o keeps it.
bool write_merged(const std::string &p_path, const std::vector<const Run *> &p_runs,
                  const Triage &p_triage, std::string *p_error) {
  pugi::xml_document l_doc;
  pugi::xml_node l_decl = l_doc.append_child(pugi::node_declaration);
  l_decl.append_attribute("version") = "1.0";
  l_decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node l_all = l_doc.append_child("testsuites");
  std::map<std::string, std::vector<const Run *>> l_suites;
  for (const Run *l_run : p_runs) l_suites[l_run->suite].push_back(l_run);
  size_t l_tests = 0, l_failures = 0, l_errors = 0;
  double l_time = 0.0;
  for (const auto &[l_name, l_runs] : l_suites) {
    pugi::xml_node l_suite = l_all.append_child("testsuite");
    size_t l_sf = 0, l_se = 0;
    double l_st = 0.0;
    for (const Run *l_run : l_runs) {
      if (l_run->detail->element == "failure") ++l_sf;
      if (l_run->detail->element == "error") ++l_se;
      l_st += l_run->seconds;
    }
    l_suite.append_attribute("name") = xml_safe(l_name).c_str();
    l_suite.append_attribute("tests") = static_cast<unsigned long long>(l_runs.size());
    l_suite.append_attribute("failures") = static_cast<unsigned long long>(l_sf);
    l_suite.append_attribute("errors") = static_cast<unsigned long long>(l_se);
    l_suite.append_attribute("skipped") = 0;
    l_suite.append_attribute("time") = fixed3(l_st).c_str();
    for (const Run *l_run : l_runs) {
      const CaseDetail &d = *l_run->detail;
      pugi::xml_node l_case = l_suite.append_child("testcase");
      l_case.append_attribute("classname") = xml_safe(l_name).c_str();
      l_case.append_attribute("name") = xml_safe(l_run->test).c_str();
      l_case.append_attribute("time") = fixed3(l_run->seconds).c_str();
      if (!l_run->file->empty()) l_case.append_attribute("file") = xml_safe(*l_run->file).c_str();
      // Each test case keeps its run's properties, which in a file of many
      // runs cannot stay with the suite, then those of its triage (which a
      // merged file read again has of an earlier roll-up: they are made anew).
      std::vector<std::pair<std::string, std::string>> l_own_properties;
      for (const auto &l_property : d.properties)
        if (!Triage::is_case_property(l_property.first)) l_own_properties.push_back(l_property);
      std::vector<std::pair<std::string, std::string>> l_triage_properties =
          p_triage.case_properties(l_run);
      if (!l_own_properties.empty() || !l_triage_properties.empty()) {
        pugi::xml_node l_properties = l_case.append_child("properties");
        for (const auto *l_list : {&l_own_properties, &l_triage_properties})
          for (const auto &[l_key, l_value] : *l_list) {
            pugi::xml_node l_property = l_properties.append_child("property");
            l_property.append_attribute("name") = xml_safe(l_key).c_str();
            l_property.append_attribute("value") = xml_safe(l_value).c_str();
          }
      }
      if (!d.element.empty()) {
        pugi::xml_node l_bad = l_case.append_child(d.element.c_str());
        l_bad.append_attribute("type") = xml_safe(d.failure_type).c_str();
        l_bad.append_attribute("message") = xml_safe(d.message).c_str();
        l_bad.text() = xml_safe(d.body).c_str();
      }
      for (const auto &[l_tag, l_text] : d.outputs)
        l_case.append_child(l_tag.c_str()).text() = xml_safe(l_text).c_str();
    }
    l_tests += l_runs.size();
    l_failures += l_sf;
    l_errors += l_se;
    l_time += l_st;
  }
  l_all.prepend_attribute("time") = fixed3(l_time).c_str();
  l_all.prepend_attribute("errors") = static_cast<unsigned long long>(l_errors);
  l_all.prepend_attribute("failures") = static_cast<unsigned long long>(l_failures);
  l_all.prepend_attribute("tests") = static_cast<unsigned long long>(l_tests);
  // Written beside PATH and renamed over it, over a regular file only.
  *p_error = replace_with(p_path, [&](FILE *f) {
    pugi::xml_writer_file l_writer(f);
    l_doc.save(l_writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return true;  // a failed write is seen on the stream
  });
  return p_error->empty();
}

// The first line of a text, for one line of the table.
std::string first_line(const std::string &p_text) {
  std::string l_line = xml_safe(p_text.substr(0, p_text.find('\n')));
  l_line.erase(std::remove(l_line.begin(), l_line.end(), '\r'), l_line.end());
  return l_line;
}

// The runs a regression expects: a number of them (--expect N) or the names
// of their tests (--expect-list FILE, one per line).
struct Expected {
  long long count = -1;            // -1: not given
  std::string list;                // the list's path; empty: not given
  std::vector<std::string> names;  // of the list, each once, in its order
  bool given() const { return count >= 0 || !list.empty(); }
};

// Reads the names of p_expected's list: one per line, without the blanks
// around it; blank lines do not count. False, with *p_error, when the list
// cannot be read.
bool read_expected_names(Expected &p_expected, std::string *p_error) {
  std::ifstream l_in(p_expected.list, std::ios::binary);
  if (!l_in) {
    *p_error = std::strerror(errno);
    return false;
  }
  std::set<std::string> l_seen;
  for (std::string l_line; std::getline(l_in, l_line);) {
    size_t l_start = l_line.find_first_not_of(" \t\r");
    if (l_start == std::string::npos) continue;
    std::string l_name = l_line.substr(l_start, l_line.find_last_not_of(" \t\r") + 1 - l_start);
    if (l_seen.insert(l_name).second) p_expected.names.push_back(l_name);
  }
  if (l_in.bad()) {
    *p_error = std::strerror(errno);
    return false;
  }
  return true;
}

// A run of the regression that left no result: an error with its name.
Run not_reported(const std::string &p_name) {
  Run l_run;
  l_run.suite = "not-reported";
  l_run.test = p_name;
  l_run.status = Status::kNotReported;
  l_run.detail = std::make_unique<CaseDetail>();
  l_run.detail->element = "error";
  l_run.detail->failure_type = "NOT_REPORTED";
  l_run.detail->message = l_run.detail->body = "the run left no result";
  return l_run;
}

// The runs of p_expected that are not among p_runs. A run found beyond what
// was expected (more runs than the count, a test not on the list) gets its
// line in p_lines: the input cannot be trusted.
std::vector<Run> missing_runs(const Expected &p_expected, const std::vector<const Run *> &p_runs,
                              std::vector<std::string> &p_lines) {
  std::vector<Run> l_missing;
  if (p_expected.count >= 0) {
    auto l_found = static_cast<long long>(p_runs.size());
    for (long long i = l_found; i < p_expected.count; ++i)
      l_missing.push_back(not_reported("not-reported-" + std::to_string(i - l_found + 1)));
    if (l_found > p_expected.count)
      p_lines.push_back(std::to_string(l_found) + (l_found == 1 ? " run" : " runs") + " found, " +
                        std::to_string(p_expected.count) + " expected");
  }
  if (!p_expected.list.empty()) {
    std::set<std::string> l_listed(p_expected.names.begin(), p_expected.names.end()), l_found;
    for (const Run *l_run : p_runs) {
      l_found.insert(l_run->test);
      if (!l_listed.count(l_run->test))
        p_lines.push_back(*l_run->file + ": test " + l_run->test + " is not on the list " +
                          p_expected.list);
    }
    for (const std::string &l_name : p_expected.names)
      if (!l_found.count(l_name)) l_missing.push_back(not_reported(l_name));
  }
  return l_missing;
}

// The table: the failing signatures as the triage groups them, each with
// its first run, then the runs that did not finish, those that did not
// report and the totals.
void print_triage(const std::vector<const Run *> &p_runs, size_t p_unreadable,
                  const Triage &p_triage, const Expected &p_expected,
                  const std::vector<Run> &p_missing) {
  size_t l_passed = 0, l_failed = 0, l_unfinished = 0;
  for (const Run *l_run : p_runs) {
    if (l_run->status == Status::kPassed) ++l_passed;
    if (l_run->status == Status::kNotFinished) ++l_unfinished;
    if (l_run->status == Status::kFailed) ++l_failed;
  }
  const std::vector<Triage::Group> &l_groups = p_triage.groups();
  if (!l_groups.empty()) {
    std::printf("Failing signatures, by number of runs:\n");
    std::printf("  %4s  %-8s  %-8s  %-10s  %-20s  %s\n", "RUNS", "HASH", "TYPE", "UNIT", "SITE",
                "FIRST RUN");
    for (const Triage::Group &g : l_groups) {
      const Run *l_first = p_runs[g.first];
      const Signature &s = l_first->sig;
      std::printf("  %4zu  %-8s  %-8s  %-10s  %-20s  %s\n", g.sig.runs, s.hash.empty() ? "-" : s.hash.c_str(),
                  s.type.c_str(), s.unit.empty() ? "-" : s.unit.c_str(),
                  s.site.empty() ? "-" : s.site.c_str(), l_first->file->c_str());
      std::printf("        example: %s\n", first_line(s.example.empty() ? s.text : s.example).c_str());
      p_triage.print_notes(g);
    }
  }
  p_triage.print_gone();
  if (l_unfinished) {
    std::printf("Did not finish:\n");
    for (const Run *l_run : p_runs)
      if (l_run->status == Status::kNotFinished)
        std::printf("  %s  (%s %s)\n", l_run->file->c_str(), l_run->suite.c_str(),
                    l_run->test.c_str());
  }
  if (!p_missing.empty() && p_expected.list.empty()) {
    std::printf("Did not report: %zu of %lld expected runs\n", p_missing.size(), p_expected.count);
  } else if (!p_missing.empty()) {
    std::printf("Did not report:\n");
    for (const Run &l_run : p_missing) std::printf("  %s\n", l_run.test.c_str());
  }
  std::string l_reported =
      p_expected.given() ? "not reported: " + std::to_string(p_missing.size()) + ", " : "";
  std::printf("Runs: %zu, passed: %zu, failed: %zu, not finished: %zu, %sunreadable files: %zu\n",
              p_runs.size(), l_passed, l_failed, l_unfinished, l_reported.c_str(), p_unreadable);
  p_triage.print_counts();
}

// The path of a result without its extension: the key that pairs the JUnit
// file and the records of one run, as one setting such as
// +mon_junit=results/{test}.xml +mon_jsonl=results/{test}.jsonl writes them.
std::string_view run_key(const std::string &p_path) {
  return std::string_view(p_path).substr(0, p_path.size() - (ends_with(p_path, ".xml") ? 4 : 6));
}

// The result of p_from given to p_to: its status, its signature and its
// failure element.
void take_failure(Run &p_to, const Run &p_from) {
  p_to.status = p_from.status;
  p_to.sig = p_from.sig;
  if (p_to.detail && p_from.detail) {
    p_to.detail->element = p_from.detail->element;
    p_to.detail->failure_type = p_from.detail->failure_type;
    p_to.detail->message = p_from.detail->message;
    p_to.detail->body = p_from.detail->body;
  }
}

// One run read from both its files: the names, the time and the failure as
// the JUnit file has them (the records name no suite or test), unless only
// the records reached the end of the run; the example text of the records,
// which hold the failing message as it was sent rather than as printed.
void pair(Run &p_junit, Run &p_records) {
  merge_facts(p_junit.facts, p_records.facts);
  if (p_junit.status == Status::kNotFinished && p_records.status != Status::kNotFinished) {
    take_failure(p_junit, p_records);
  } else if (p_junit.status == Status::kFailed && p_records.status == Status::kFailed &&
             !p_junit.sig.hash.empty() && p_junit.sig.hash == p_records.sig.hash &&
             !p_records.sig.example.empty()) {
    p_junit.sig.example = p_records.sig.example;
  }
}

std::string folder_of(const std::string &p_path) {
  size_t l_slash = p_path.rfind('/');
  return l_slash == std::string::npos ? std::string() : p_path.substr(0, l_slash);
}

// A cocotb run leaves two files in one folder that name the same tests:
// cocotb's results.xml and the monitor's file with a test case per test (by
// the same name; its suite may carry the run's name too).
// Each test is counted once, as the monitor's test case; it fails when
// either file failed it, with cocotb's failure where only cocotb saw one.
std::vector<const Run *> one_per_test(std::vector<const Run *> p_runs) {
  if (std::none_of(p_runs.begin(), p_runs.end(), [](const Run *r) { return r->cocotb; }))
    return p_runs;
  std::unordered_map<std::string, Run *> l_monitor;
  auto key = [](const Run &p_run) {
    return folder_of(*p_run.file) + '\0' + p_run.test;
  };
  for (const Run *l_run : p_runs)
    if (!l_run->cocotb) l_monitor.emplace(key(*l_run), const_cast<Run *>(l_run));
  std::vector<const Run *> l_out;
  for (const Run *l_run : p_runs) {
    if (!l_run->cocotb) {
      l_out.push_back(l_run);
      continue;
    }
    auto l_it = l_monitor.find(key(*l_run));
    if (l_it == l_monitor.end()) {
      l_out.push_back(l_run);
      continue;
    }
    Run &l_same = *l_it->second;
    if (l_same.status == Status::kPassed && l_run->status != Status::kPassed)
      take_failure(l_same, *l_run);
  }
  return l_out;
}

// The runs of all files read, each once: a JUnit file of one run and the
// records file of the same path with .jsonl for .xml are one run; a test of
// cocotb's results.xml and the same test of the monitor's file beside it are
// one test.
std::vector<const Run *> pair_runs(const std::vector<Input *> &p_inputs) {
  // The records files by their run's key (a view of the path: the inputs
  // outlive the map), when there are JUnit files to look them up.
  std::unordered_map<std::string_view, size_t> l_records;
  if (std::any_of(p_inputs.begin(), p_inputs.end(),
                  [](const Input *f) { return ends_with(f->path, ".xml"); }))
    for (size_t i = 0; i < p_inputs.size(); ++i)
      if (p_inputs[i]->result.error.empty() && ends_with(p_inputs[i]->path, ".jsonl"))
        l_records.emplace(run_key(p_inputs[i]->path), i);
  std::vector<bool> l_paired(p_inputs.size(), false);
  for (size_t i = 0; i < p_inputs.size(); ++i) {
    FileResult &l_result = p_inputs[i]->result;
    if (!l_result.error.empty() || l_result.runs.size() != 1 || !ends_with(p_inputs[i]->path, ".xml"))
      continue;
    auto l_it = l_records.find(run_key(p_inputs[i]->path));
    if (l_it == l_records.end()) continue;
    pair(l_result.runs[0], p_inputs[l_it->second]->result.runs[0]);
    l_paired[l_it->second] = true;
  }
  std::vector<const Run *> l_runs;
  l_runs.reserve(p_inputs.size());
  for (size_t i = 0; i < p_inputs.size(); ++i)
    if (!l_paired[i])
      for (const Run &l_run : p_inputs[i]->result.runs) l_runs.push_back(&l_run);
  return one_per_test(std::move(l_runs));
}

const char kUsage[] =
    "usage: kestrane-rollup [-o MERGED.xml] [--json FILE] [--html FILE] [--baseline FILE] "
    "[--known FILE] [--fail-on new|any] [-j JOBS] [--expect N | --expect-list FILE] PATH...\n";

int usage(const char *p_line) {
  std::fprintf(stderr, "kestrane-rollup: %s\n%s", p_line, kUsage);
  return kStatusUsage;
}

int help() {
  std::printf(
      "%s"
      "Reads the results of the runs of a regression: the JUnit files (*.xml) and the\n"
      "JSON-lines records (*.jsonl) named, and those in the folders named and below.\n"
      "Prints the failing signatures by number of runs, each with its first run (by\n"
      "seed) and a line that runs it again, the runs that did not finish or did not\n"
      "report, and the totals.\n"
      "\n"
      "  -o MERGED.xml       write one JUnit file of every run (over a regular file only)\n"
      "  --json FILE         write the triage as JSON (a baseline for the next roll-up)\n"
      "  --html FILE         write the triage as one HTML page\n"
      "  --baseline FILE     an earlier roll-up (its -o or --json file): signatures are\n"
      "                      new, known or gone\n"
      "  --known FILE        known failures, one \"HASH TICKET NOTE\" a line\n"
      "  --fail-on new|any   with new, failures of known signatures alone do not fail\n"
      "                      (needs --baseline or --known); any, the default: every one does\n"
      "  -j JOBS             read the files with JOBS threads (default: one per hardware thread)\n"
      "  --expect N          the regression has N runs: each one short is an error\n"
      "  --expect-list FILE  the test names of the regression, one per line: each one\n"
      "                      without a result is an error with its name\n"
      "  -h, --help          print this help and exit\n"
      "\n"
      "Exit status: 0 when every run passed (with --fail-on new: none failed with a new\n"
      "signature); 1 when a run failed, did not finish or did not report; 2 for a wrong\n"
      "command line, a list that cannot be read or an output file that cannot be\n"
      "written; 3 when nothing failed but the input cannot be trusted: no run found\n"
      "(without --expect or --expect-list), an input that cannot be read, more runs\n"
      "than expected or a run not on the list; 4 for a baseline that is not a roll-up;\n"
      "5 for a known-failures file that cannot be read or has a wrong line; 6 when two\n"
      "runs claim one test.\n",
      kUsage);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : kStatusUsage;
}

// The value of the option p_name at argv[*p_i]: after its '=', or the next word.
// False when it has none.
bool option_value(int argc, char **argv, int *p_i, const std::string &p_name,
                  std::string *p_value) {
  std::string l_arg = argv[*p_i];
  if (l_arg.size() > p_name.size() && l_arg[p_name.size()] == '=') {
    *p_value = l_arg.substr(p_name.size() + 1);
    return true;
  }
  if (*p_i + 1 >= argc) return false;
  *p_value = argv[++*p_i];
  return true;
}

// The hardware threads that this process may run on (fewer than the
// machine's when its CPU affinity is limited, as by taskset or a batch
// system's allocation), at least one.
unsigned hardware_threads() {
#ifdef CPU_COUNT
  cpu_set_t l_set;
  if (sched_getaffinity(0, sizeof l_set, &l_set) == 0 && CPU_COUNT(&l_set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&l_set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// The runs as the triage sees them.
std::vector<TriageRun> triage_view(const std::vector<const Run *> &p_runs) {
  std::vector<TriageRun> l_view;
  l_view.reserve(p_runs.size());
  for (const Run *r : p_runs) {
    TriageRun::Status l_status = r->status == Status::kPassed   ? TriageRun::kPassed
                                 : r->status == Status::kFailed ? TriageRun::kFailed
                                                                : TriageRun::kNotFinished;
    l_view.push_back({r, r->file, &r->suite, &r->test, l_status, &r->sig, &facts_of(r->facts)});
  }
  return l_view;
}

}  // namespace

int main(int argc, char **argv) {
  std::string l_merged;
  unsigned l_jobs = hardware_threads();
  std::vector<std::string> l_args;
  Expected l_expected;
  TriageOptions l_triage_options;
  for (int i = 1; i < argc; ++i) {
    std::string l_arg = argv[i];
    std::string l_name = l_arg.substr(0, l_arg.find('='));
    if (l_arg == "-h" || l_arg == "--help") return help();
    if (l_name == "--expect" || l_name == "--expect-list") {
      std::string l_value;
      if (!option_value(argc, argv, &i, l_name, &l_value))
        return usage((l_name + " needs a value").c_str());
      if (l_expected.given())
        return usage("--expect and --expect-list: give one of them, once");
      if (l_name == "--expect-list") {
        if (l_value.empty()) return usage("--expect-list needs a file");
        l_expected.list = l_value;
        continue;
      }
      char *l_end = nullptr;
      unsigned long long l_n = std::strtoull(l_value.c_str(), &l_end, 10);
      if (l_value.empty() || l_value.find_first_not_of("0123456789") != std::string::npos ||
          *l_end || l_n > 1000000000ull)
        return usage(("--expect takes a number of runs from 0 to 1000000000, not \"" + l_value +
                      "\"").c_str());
      l_expected.count = static_cast<long long>(l_n);
      continue;
    }
    if (std::string *l_file = l_arg == "--baseline" ? &l_triage_options.baseline
                              : l_arg == "--known"  ? &l_triage_options.known
                              : l_arg == "--json"   ? &l_triage_options.json
                              : l_arg == "--html"   ? &l_triage_options.html
                                                    : nullptr) {
      if (i + 1 >= argc || !*argv[i + 1]) return usage((l_arg + " needs a file").c_str());
      *l_file = argv[++i];
    } else if (l_arg == "--fail-on") {
      std::string l_value = i + 1 < argc ? argv[++i] : "";
      if (l_value != "new" && l_value != "any")
        return usage(("--fail-on takes new or any, not \"" + l_value + "\"").c_str());
      l_triage_options.fail_on_new_only = l_value == "new";
    } else if (l_arg == "-o" || l_arg == "-j") {
      if (i + 1 >= argc) return usage((l_arg + " needs a value").c_str());
      std::string l_value = argv[++i];
      if (l_arg == "-o") {
        l_merged = l_value;
      } else {
        char *l_end = nullptr;
        unsigned long l_n = std::strtoul(l_value.c_str(), &l_end, 10);
        if (l_value.empty() || *l_end || l_n == 0 || l_n > 1024)
          return usage(("-j takes a number of jobs from 1 to 1024, not \"" + l_value + "\"").c_str());
        l_jobs = static_cast<unsigned>(l_n);
      }
    } else if (l_arg.size() > 1 && l_arg[0] == '-') {
      return usage(("unknown option " + l_arg).c_str());
    } else {
      l_args.push_back(l_arg);
    }
  }
  if (l_args.empty()) return usage("no PATH given");
  std::string l_list_error;
  if (!l_expected.list.empty() && !read_expected_names(l_expected, &l_list_error)) {
    std::fprintf(stderr, "kestrane-rollup: cannot read the list %s: %s\n",
                 l_expected.list.c_str(), l_list_error.c_str());
    return usage("--expect-list needs a list that can be read");
  }
  if (l_triage_options.fail_on_new_only && l_triage_options.baseline.empty() &&
      l_triage_options.known.empty())
    return usage("--fail-on new needs --baseline or --known");

  // The known failures and the baseline first: a wrong one stops the roll-up.
  Triage l_triage;
  int l_bad_input = 0;
  if (!l_triage.load(l_triage_options, &l_bad_input)) return l_bad_input;
  FileResult l_baseline;
  if (!l_triage_options.baseline.empty() && !Triage::is_json_form(l_triage_options.baseline)) {
    try {
      l_baseline = read_junit(l_triage_options.baseline, true);
    } catch (const std::exception &e) {
      l_baseline.error = e.what();
    }
    if (!l_baseline.error.empty()) {
      std::fprintf(stderr,
                   "kestrane-rollup: the baseline %s is not a roll-up (a merged file of -o or the "
                   "JSON of --json): %s\n",
                   l_triage_options.baseline.c_str(), l_baseline.error.c_str());
      return kStatusBadBaseline;
    }
    std::vector<const Run *> l_base_runs;
    // The runs that a roll-up found missing are no signatures.
    for (const Run &l_run : l_baseline.runs)
      if (l_run.status != Status::kFailed || l_run.detail->failure_type != "NOT_REPORTED")
        l_base_runs.push_back(&l_run);
    if (!l_triage.set_baseline_runs(triage_view(l_base_runs))) return kStatusBadBaseline;
  }

  // What only the merged file writes is kept only for it.
  std::deque<Input> l_inputs;
  std::vector<std::string> l_missing;
  std::vector<Input *> l_files = list_and_read(l_args, l_jobs, !l_merged.empty(), l_inputs, l_missing);
  for (const std::string &l_line : l_missing)
    std::fprintf(stderr, "kestrane-rollup: cannot read %s\n", l_line.c_str());
  size_t l_unreadable = l_missing.size();
  for (const Input *l_file : l_files) {
    if (!l_file->result.error.empty()) {
      ++l_unreadable;
      std::fprintf(stderr, "kestrane-rollup: cannot read %s: %s\n", l_file->path.c_str(),
                   l_file->result.error.c_str());
    } else if (l_file->result.repaired) {
      std::fprintf(stderr, "kestrane-rollup: %s: bytes that are not UTF-8 replaced by U+FFFD\n",
                   l_file->path.c_str());
    }
  }
  std::vector<const Run *> l_runs = pair_runs(l_files);
  // The input is to be trusted only when it holds runs (or as many as
  // expected) and every file of it could be read.
  std::vector<std::string> l_untrusted;
  std::vector<Run> l_not_reported = missing_runs(l_expected, l_runs, l_untrusted);
  if (l_runs.empty() && !l_expected.given()) {
    std::string l_paths;
    for (const std::string &l_arg : l_args) l_paths += (l_paths.empty() ? "" : ", ") + l_arg;
    l_untrusted.push_back("no runs found in " + l_paths);
  }
  for (const std::string &l_line : l_untrusted)
    std::fprintf(stderr, "kestrane-rollup: %s\n", l_line.c_str());

  l_triage.build(triage_view(l_runs), l_unreadable);
  l_triage.set_expected(l_expected.given(), l_not_reported.size(), !l_untrusted.empty());

  std::string l_error;
  if (!l_merged.empty()) {
    std::vector<const Run *> l_merged_runs = l_runs;
    for (const Run &l_run : l_not_reported) l_merged_runs.push_back(&l_run);
    if (!write_merged(l_merged, l_merged_runs, l_triage, &l_error)) {
      std::fprintf(stderr, "kestrane-rollup: cannot write %s: %s\n", l_merged.c_str(),
                   l_error.c_str());
      return kStatusUsage;
    }
  }
  for (const auto &[l_path, l_write] :
       {std::make_pair(&l_triage_options.json, &Triage::write_json),
        std::make_pair(&l_triage_options.html, &Triage::write_html)}) {
    if (l_path->empty()) continue;
    std::string l_why = (l_triage.*l_write)(*l_path);
    if (!l_why.empty()) {
      std::fprintf(stderr, "kestrane-rollup: cannot write %s: %s\n", l_path->c_str(),
                   l_why.c_str());
      return kStatusUsage;
    }
  }
  print_triage(l_runs, l_unreadable, l_triage, l_expected, l_not_reported);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kestrane-rollup: cannot write the table: %s\n", std::strerror(errno));
    return kStatusUsage;
  }
  return l_triage.exit_status();
}
