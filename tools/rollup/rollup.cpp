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
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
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

struct Run {
  std::string file;
  std::string suite, test;
  double seconds = 0.0;
  Status status = Status::kPassed;
  Signature sig;
  // The failure element of a JUnit input, or what the merged file gets for
  // a run read from records.
  std::string element;  // "failure", "error" or empty
  std::string failure_type, message, body;
  // What the run's JUnit file holds beside its result, kept for the merged
  // file: the properties (of its test case, else of its suite), and its
  // <system-out> and <system-err> in their order, each as tag and text.
  std::vector<std::pair<std::string, std::string>> properties, outputs;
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
  while (l_at < l_size && l_bytes[l_at] < 0x80) ++l_at;  // ASCII needs no look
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

FileResult read_junit(const std::string &p_path) {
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
      l_run.file = p_path;
      // A merged file keeps the properties in each test case.
      l_run.properties = l_case.child("properties") ? properties_of(l_case) : l_suite_properties;
      for (pugi::xml_node l_output : l_case.children())
        if (std::strcmp(l_output.name(), "system-out") == 0 ||
            std::strcmp(l_output.name(), "system-err") == 0)
          l_run.outputs.emplace_back(l_output.name(), l_output.text().as_string());
      // A test case names its suite in its classname (the monitor's tests
      // inside a run, cocotb's tests); a run's file in the suite too.
      l_run.suite = l_case.attribute("classname").as_string(l_suite.attribute("name").as_string());
      l_run.test = l_case.attribute("name").as_string();
      l_run.seconds = l_case.attribute("time").as_double();
      read_facts(l_suite, l_case, l_run.facts);
      pugi::xml_node l_bad = l_case.child("failure");
      if (!l_bad) l_bad = l_case.child("error");
      if (l_bad) {
        l_run.element = l_bad.name();
        l_run.failure_type = l_bad.attribute("type").as_string();
        l_run.message = l_bad.attribute("message").as_string();
        l_run.body = l_bad.text().as_string();
        if (l_run.failure_type == "NOT_FINISHED") {
          l_run.status = Status::kNotFinished;
        } else {
          l_run.status = Status::kFailed;
          if (split_signature(l_run.message, l_run.sig)) {
            if (l_run.sig.example.empty()) l_run.sig.example = first_message_text(l_run.body);
          } else {
            // A failure without a signature (a fault, a signal): grouped by
            // its type and message.
            l_run.sig.type = l_run.failure_type;
            l_run.sig.text = l_run.message;
          }
        }
      }
      l_result.runs.push_back(std::move(l_run));
    }
  }
  if (l_result.runs.empty()) l_result.error = "no <testcase>";
  return l_result;
}

std::string json_text(const nlohmann::json &p_object, const char *p_key) {
  auto l_it = p_object.find(p_key);
  return l_it != p_object.end() && l_it->is_string() ? l_it->get<std::string>() : std::string();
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

// A line that holds one JSON object.
bool is_record(const std::string &p_line) {
  size_t l_start = p_line.find_first_not_of(" \t\r");
  return l_start != std::string::npos && p_line[l_start] == '{' && nlohmann::json::accept(p_line);
}

// A run's records: the last SUMMARY record decides; a message after it (sent
// after the report, and changing no result, else another SUMMARY follows)
// changes nothing. A file cut off mid-record is read up to its last whole
// one; without a SUMMARY record (an empty file too: the run ended before its
// first record) the run did not finish. Only the last SUMMARY record is
// kept, so memory does not grow with the file.
FileResult read_jsonl(const std::string &p_path) {
  FileResult l_result;
  LineFile l_in(p_path);
  if (l_in.error()) {
    l_result.error = std::strerror(l_in.error());
    return l_result;
  }
  // Only the last SUMMARY record is parsed into a document; the records are
  // only checked, which builds nothing.
  std::string l_line, l_last_line;
  size_t l_number = 0;
  bool l_whole = true;
  while (l_in.next(l_line, &l_whole)) {
    ++l_number;
    if (l_line.empty()) continue;
    if (repair_utf8(l_line)) l_result.repaired = true;
    if (!is_record(l_line)) {
      if (!l_whole) break;  // cut off: the run stopped while writing it
      l_result.error = "line " + std::to_string(l_number) + " is not a JSON record";
      return l_result;
    }
    // The monitor writes its SUMMARY records with their type first.
    if (l_line.compare(l_line.find_first_not_of(" \t\r"), 17, "{\"type\":\"SUMMARY\"") == 0)
      l_last_line.swap(l_line);
  }
  if (l_in.error()) {
    l_result.error = std::strerror(l_in.error());
    return l_result;
  }
  nlohmann::json l_last;
  if (!l_last_line.empty()) l_last = nlohmann::json::parse(l_last_line, nullptr, false);
  Run l_run;
  l_run.file = p_path;
  fs::path l_path(p_path);
  l_run.suite = l_path.parent_path().filename().string();
  if (l_run.suite.empty() || l_run.suite == ".") l_run.suite = "runs";
  l_run.test = l_path.stem().string();
  read_facts(l_last, l_run.facts);
  if (!l_last.is_object() || json_text(l_last, "type") != "SUMMARY") {
    l_run.status = Status::kNotFinished;
    l_run.element = "error";
    l_run.failure_type = "NOT_FINISHED";
    l_run.message = "the simulation did not finish";
    l_run.body = l_run.message;
  } else if (json_text(l_last, "result") != "PASSED") {
    l_run.status = Status::kFailed;
    l_run.element = "failure";
    std::string l_error_type;
    auto l_reasons = l_last.find("reasons");
    if (l_reasons != l_last.end() && l_reasons->is_array())
      for (const nlohmann::json &l_reason : *l_reasons)
        if (l_reason.is_string()) {
          l_run.body += (l_run.body.empty() ? "" : ", ") + l_reason.get<std::string>();
          if (l_error_type.empty()) l_error_type = error_type(l_reason.get<std::string>());
        }
    auto l_sig = l_last.find("signature");
    if (l_sig != l_last.end() && l_sig->is_object()) {
      l_run.sig.hash = json_text(*l_sig, "hash");
      l_run.sig.type = json_text(*l_sig, "type");
      l_run.sig.unit = json_text(*l_sig, "unit");
      l_run.sig.site = json_text(*l_sig, "site");
      l_run.sig.text = json_text(*l_sig, "text");
      l_run.sig.example = json_text(*l_sig, "example");
      l_run.failure_type = junit_type(l_run.sig.type);
      // As the run's JUnit file has it: the example on a line of its own.
      l_run.message = signature_line(l_run.sig);
      if (!l_run.sig.example.empty() && l_run.sig.example != l_run.sig.text)
        l_run.message += "\n" + l_run.sig.example.substr(0, l_run.sig.example.find('\n'));
    } else {
      l_run.sig.type = l_run.failure_type = "FAILED";
      l_run.sig.text = l_run.message = l_run.body;
    }
    // A run that did not reach its end is an error, as its JUnit file has it.
    if (!l_error_type.empty()) {
      l_run.element = "error";
      l_run.failure_type = l_error_type;
    }
  }
  l_result.runs.push_back(std::move(l_run));
  return l_result;
}

bool ends_with(const std::string &p_text, const char *p_end) {
  size_t l_len = std::strlen(p_end);
  return p_text.size() >= l_len && p_text.compare(p_text.size() - l_len, l_len, p_end) == 0;
}

FileResult read_file(const std::string &p_path) {
  try {
    return ends_with(p_path, ".xml") ? read_junit(p_path) : read_jsonl(p_path);
  } catch (const std::exception &e) {
    FileResult l_result;
    l_result.error = e.what();
    return l_result;
  }
}

// The files named or found below the folders named, in path order.
void collect(const std::string &p_arg, std::vector<std::string> &p_files,
             std::vector<std::string> &p_missing) {
  std::error_code l_ec;
  if (fs::is_directory(p_arg, l_ec)) {
    std::vector<std::string> l_found;
    for (fs::recursive_directory_iterator l_it(p_arg, l_ec), l_end; !l_ec && l_it != l_end;
         l_it.increment(l_ec)) {
      std::string l_name = l_it->path().string();
      if (l_it->is_regular_file(l_ec) && (ends_with(l_name, ".xml") || ends_with(l_name, ".jsonl")))
        l_found.push_back(l_name);
    }
    if (l_ec) p_missing.push_back(p_arg + ": " + l_ec.message());
    std::sort(l_found.begin(), l_found.end());
    p_files.insert(p_files.end(), l_found.begin(), l_found.end());
  } else if (fs::exists(p_arg, l_ec)) {
    p_files.push_back(p_arg);
  } else {
    p_missing.push_back(p_arg + ": no such file or folder");
  }
}

class Progress {
 public:
  explicit Progress(size_t p_total) : m_total(p_total), m_shown(isatty(STDERR_FILENO) == 1) {}
  void step() {
    if (!m_shown) return;
    // Counted under the lock, so that the bar never goes back.
    std::lock_guard<std::mutex> l_lock(m_mutex);
    size_t l_done = ++m_done;
    const size_t l_width = 40;
    size_t l_filled = m_total ? l_done * l_width / m_total : l_width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(l_filled, '#').c_str(),
                 std::string(l_width - l_filled, ' ').c_str(), l_done, m_total);
    if (l_done == m_total) std::fputc('\n', stderr);
  }

 private:
  size_t m_total;
  bool m_shown;
  size_t m_done = 0;
  std::mutex m_mutex;
};

std::vector<FileResult> read_all(const std::vector<std::string> &p_files, unsigned p_jobs) {
  std::vector<FileResult> l_results(p_files.size());
  std::atomic<size_t> l_next{0};
  Progress l_progress(p_files.size());
  auto l_work = [&] {
    for (size_t i; (i = l_next++) < p_files.size();) {
      l_results[i] = read_file(p_files[i]);
      l_progress.step();
    }
  };
  std::vector<std::thread> l_threads;
  unsigned l_count = std::max(1u, std::min<unsigned>(p_jobs, static_cast<unsigned>(p_files.size())));
  for (unsigned i = 1; i < l_count; ++i) l_threads.emplace_back(l_work);
  l_work();
  for (std::thread &l_thread : l_threads) l_thread.join();
  return l_results;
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
// it cannot be written.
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
  std::vector<pugi::xml_node> l_nodes;
  for (const auto &[l_name, l_runs] : l_suites) {
    pugi::xml_node l_suite = l_all.append_child("testsuite");
    size_t l_sf = 0, l_se = 0;
    double l_st = 0.0;
    for (const Run *l_run : l_runs) {
      if (l_run->element == "failure") ++l_sf;
      if (l_run->element == "error") ++l_se;
      l_st += l_run->seconds;
    }
    l_suite.append_attribute("name") = xml_safe(l_name).c_str();
    l_suite.append_attribute("tests") = static_cast<unsigned long long>(l_runs.size());
    l_suite.append_attribute("failures") = static_cast<unsigned long long>(l_sf);
    l_suite.append_attribute("errors") = static_cast<unsigned long long>(l_se);
    l_suite.append_attribute("skipped") = 0;
    l_suite.append_attribute("time") = fixed3(l_st).c_str();
    for (const Run *l_run : l_runs) {
      pugi::xml_node l_case = l_suite.append_child("testcase");
      l_case.append_attribute("classname") = xml_safe(l_name).c_str();
      l_case.append_attribute("name") = xml_safe(l_run->test).c_str();
      l_case.append_attribute("time") = fixed3(l_run->seconds).c_str();
      if (!l_run->file.empty()) l_case.append_attribute("file") = xml_safe(l_run->file).c_str();
      // Each test case keeps its run's properties, which in a file of many
      // runs cannot stay with the suite, then those of its triage (which a
      // merged file read again has of an earlier roll-up: they are made anew).
      std::vector<std::pair<std::string, std::string>> l_own_properties;
      for (const auto &l_property : l_run->properties)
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
      if (!l_run->element.empty()) {
        pugi::xml_node l_bad = l_case.append_child(l_run->element.c_str());
        l_bad.append_attribute("type") = xml_safe(l_run->failure_type).c_str();
        l_bad.append_attribute("message") = xml_safe(l_run->message).c_str();
        l_bad.text() = xml_safe(l_run->body).c_str();
      }
      for (const auto &[l_tag, l_text] : l_run->outputs)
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
  l_run.element = "error";
  l_run.failure_type = "NOT_REPORTED";
  l_run.message = l_run.body = "the run left no result";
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
        p_lines.push_back(l_run->file + ": test " + l_run->test + " is not on the list " +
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
                  s.site.empty() ? "-" : s.site.c_str(), l_first->file.c_str());
      std::printf("        example: %s\n", first_line(s.example.empty() ? s.text : s.example).c_str());
      p_triage.print_notes(g);
    }
  }
  p_triage.print_gone();
  if (l_unfinished) {
    std::printf("Did not finish:\n");
    for (const Run *l_run : p_runs)
      if (l_run->status == Status::kNotFinished)
        std::printf("  %s  (%s %s)\n", l_run->file.c_str(), l_run->suite.c_str(),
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
std::string run_key(const std::string &p_path) {
  return p_path.substr(0, p_path.size() - (ends_with(p_path, ".xml") ? 4 : 6));
}

// One run read from both its files: the names, the time and the failure as
// the JUnit file has them (the records name no suite or test), unless only
// the records reached the end of the run; the example text of the records,
// which hold the failing message as it was sent rather than as printed.
void pair(Run &p_junit, Run &p_records) {
  merge_facts(p_junit.facts, p_records.facts);
  if (p_junit.status == Status::kNotFinished && p_records.status != Status::kNotFinished) {
    p_junit.status = p_records.status;
    p_junit.sig = p_records.sig;
    p_junit.element = p_records.element;
    p_junit.failure_type = p_records.failure_type;
    p_junit.message = p_records.message;
    p_junit.body = p_records.body;
  } else if (p_junit.status == Status::kFailed && p_records.status == Status::kFailed &&
             !p_junit.sig.hash.empty() && p_junit.sig.hash == p_records.sig.hash &&
             !p_records.sig.example.empty()) {
    p_junit.sig.example = p_records.sig.example;
  }
}

// Whether p_run is a test case of cocotb's results.xml.
bool from_cocotb(const Run &p_run) {
  for (const auto &l_property : p_run.properties)
    if (l_property.first == "cocotb") return l_property.second == "True";
  return false;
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
std::vector<const Run *> one_per_test(const std::vector<const Run *> &p_runs) {
  std::unordered_map<std::string, Run *> l_monitor;
  auto key = [](const Run &p_run) {
    return folder_of(p_run.file) + '\0' + p_run.test;
  };
  for (const Run *l_run : p_runs)
    if (!from_cocotb(*l_run)) l_monitor.emplace(key(*l_run), const_cast<Run *>(l_run));
  std::vector<const Run *> l_out;
  for (const Run *l_run : p_runs) {
    if (!from_cocotb(*l_run)) {
      l_out.push_back(l_run);
      continue;
    }
    auto l_it = l_monitor.find(key(*l_run));
    if (l_it == l_monitor.end()) {
      l_out.push_back(l_run);
      continue;
    }
    Run &l_same = *l_it->second;
    if (l_same.status == Status::kPassed && l_run->status != Status::kPassed) {
      l_same.status = l_run->status;
      l_same.sig = l_run->sig;
      l_same.element = l_run->element;
      l_same.failure_type = l_run->failure_type;
      l_same.message = l_run->message;
      l_same.body = l_run->body;
    }
  }
  return l_out;
}

// The runs of all files read, each once: a JUnit file of one run and the
// records file of the same path with .jsonl for .xml are one run; a test of
// cocotb's results.xml and the same test of the monitor's file beside it are
// one test.
std::vector<const Run *> pair_runs(const std::vector<std::string> &p_files,
                                   std::vector<FileResult> &p_results) {
  std::unordered_map<std::string, size_t> l_records;
  for (size_t i = 0; i < p_files.size(); ++i)
    if (p_results[i].error.empty() && ends_with(p_files[i], ".jsonl"))
      l_records.emplace(run_key(p_files[i]), i);
  std::vector<bool> l_paired(p_files.size(), false);
  for (size_t i = 0; i < p_files.size(); ++i) {
    if (!p_results[i].error.empty() || p_results[i].runs.size() != 1 ||
        !ends_with(p_files[i], ".xml"))
      continue;
    auto l_it = l_records.find(run_key(p_files[i]));
    if (l_it == l_records.end()) continue;
    pair(p_results[i].runs[0], p_results[l_it->second].runs[0]);
    l_paired[l_it->second] = true;
  }
  std::vector<const Run *> l_runs;
  for (size_t i = 0; i < p_files.size(); ++i)
    if (!l_paired[i])
      for (const Run &l_run : p_results[i].runs) l_runs.push_back(&l_run);
  return one_per_test(l_runs);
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

// The runs as the triage sees them.
std::vector<TriageRun> triage_view(const std::vector<const Run *> &p_runs) {
  std::vector<TriageRun> l_view;
  l_view.reserve(p_runs.size());
  for (const Run *r : p_runs) {
    TriageRun::Status l_status = r->status == Status::kPassed   ? TriageRun::kPassed
                                 : r->status == Status::kFailed ? TriageRun::kFailed
                                                                : TriageRun::kNotFinished;
    l_view.push_back({r, &r->file, &r->suite, &r->test, l_status, &r->sig, &facts_of(r->facts)});
  }
  return l_view;
}

}  // namespace

int main(int argc, char **argv) {
  std::string l_merged;
  unsigned l_jobs = std::max(1u, std::thread::hardware_concurrency());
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
      l_baseline = read_junit(l_triage_options.baseline);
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
      if (l_run.status != Status::kFailed || l_run.failure_type != "NOT_REPORTED")
        l_base_runs.push_back(&l_run);
    if (!l_triage.set_baseline_runs(triage_view(l_base_runs))) return kStatusBadBaseline;
  }

  std::vector<std::string> l_files, l_missing;
  for (const std::string &l_arg : l_args) collect(l_arg, l_files, l_missing);
  for (const std::string &l_line : l_missing) std::fprintf(stderr, "kestrane-rollup: cannot read %s\n", l_line.c_str());

  std::vector<FileResult> l_results = read_all(l_files, l_jobs);
  size_t l_unreadable = l_missing.size();
  for (size_t i = 0; i < l_results.size(); ++i) {
    if (!l_results[i].error.empty()) {
      ++l_unreadable;
      std::fprintf(stderr, "kestrane-rollup: cannot read %s: %s\n", l_files[i].c_str(),
                   l_results[i].error.c_str());
    } else if (l_results[i].repaired) {
      std::fprintf(stderr, "kestrane-rollup: %s: bytes that are not UTF-8 replaced by U+FFFD\n",
                   l_files[i].c_str());
    }
  }
  std::vector<const Run *> l_runs = pair_runs(l_files, l_results);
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
  std::vector<const Run *> l_merged_runs = l_runs;
  for (const Run &l_run : l_not_reported) l_merged_runs.push_back(&l_run);

  l_triage.build(triage_view(l_runs), l_unreadable);
  l_triage.set_expected(l_expected.given(), l_not_reported.size(), !l_untrusted.empty());

  std::string l_error;
  if (!l_merged.empty() && !write_merged(l_merged, l_merged_runs, l_triage, &l_error)) {
    std::fprintf(stderr, "kestrane-rollup: cannot write %s: %s\n", l_merged.c_str(),
                 l_error.c_str());
    return kStatusUsage;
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
