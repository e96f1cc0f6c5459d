/*
 * Groups a roll-up's failing runs by signature and compares them with an earlier roll-up and a
 * list of known failures. load comes first, then set_baseline_runs when the baseline is a merged
 * file, and then build, because build reads the known failures and the baseline to give each group
 * its status. The printers, case_properties, as_json and exit_status read what build leaves in the
 * members. A run's strings, facts and signature are reached through pointers that the triage does
 * not own. The free functions around the class read a run's facts, make group keys and shell
 * lines, and replace files in one step.
 */
#include "triage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

namespace {

const std::string kNone;

// Takes lower-case digits only: "0123abcd" passes, "0123ABCD" and "0123abc" do not.
bool is_hash(const std::string &p_text) {
  return p_text.size() == 8 && p_text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A seed that is a decimal number: an optional minus and digits.
bool is_number(const std::string &p_seed) {
  // A lone "-" is no number: the start is then 1, and the size of 1 is not beyond it.
  size_t l_start = !p_seed.empty() && p_seed[0] == '-' ? 1 : 0;
  return p_seed.size() > l_start &&
         p_seed.find_first_not_of("0123456789", l_start) == std::string::npos;
}

// Seeds in order: numbers by value (3 before 13), then other texts; a run
// without a seed after every run with one.
bool seed_before(const std::string &a, const std::string &b) {
  // With one seed empty, the run that has a seed goes first; with both empty neither is before the
  // other, as a strict order needs.
  if (a.empty() || b.empty()) return !a.empty() && b.empty();
  bool l_na = is_number(a), l_nb = is_number(b);
  if (l_na != l_nb) return l_na;
  if (!l_na) return a < b;
  bool l_neg_a = a[0] == '-', l_neg_b = b[0] == '-';
  if (l_neg_a != l_neg_b) return l_neg_a;
  // Seeds are compared as digit strings, so one of any length cannot overflow. Sign and leading
  // zeros go first: "-007" becomes "7", and "0" becomes the empty string, shorter than every other
  // value.
  auto digits = [](const std::string &s) {
    size_t l_at = s.find_first_not_of("-0");
    return l_at == std::string::npos ? std::string() : s.substr(l_at);
  };
  std::string l_da = digits(a), l_db = digits(b);
  // Without leading zeros the longer number is the larger, and equal lengths compare as text: "3"
  // is before "13" because 1 < 2, though as text "13" would come first.
  bool l_less = l_da.size() != l_db.size() ? l_da.size() < l_db.size() : l_da < l_db;
  bool l_equal = l_da == l_db;
  // Among negatives the larger magnitude is the smaller value, so -13 goes before -3. Equal
  // magnitudes must give false both ways.
  return l_neg_a ? (!l_less && !l_equal) : l_less;
}

// The test a run is a seed of: its suite and name, without the "-seed-N"
// that the monitor's default name adds (N the run's seed; any number for a
// run whose seed is not known, as a placeholder's).
std::string test_of(const TriageRun &p_run) {
  const std::string &l_test = *p_run.test;
  const std::string &l_seed = p_run.facts->seed;
  // The last "-seed-" is taken, so a test whose own name holds that text loses just the final
  // part. With seed 42, "bus-seed-42" becomes "bus"; with seed 7 the name stays whole.
  size_t l_at = l_test.rfind("-seed-");
  std::string l_tail = l_at == std::string::npos ? "" : l_test.substr(l_at + 6);
  bool l_default = l_at != std::string::npos && l_at > 0 &&
                   (l_seed.empty() ? is_number(l_tail) : l_tail == l_seed);
  // The newline separates suite from test; per_test splits the key there again.
  return *p_run.suite + "\n" + (l_default ? l_test.substr(0, l_at) : l_test);
}

// A word that a shell reads as it is: no quoting, globbing, expansion or
// assignment can start in it.
bool is_plain(const std::string &p_word, bool p_first) {
  // An empty word needs quotes, or it would vanish from the command line.
  if (p_word.empty()) return false;
  for (char c : p_word) {
    // '=' is refused in the first word alone, where NAME=value would be an assignment and not the
    // command to run.
    bool l_ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::strchr("_@%+:,./-", c) != nullptr || (c == '=' && !p_first);
    if (!l_ok) return false;
  }
  return true;
}

// Within single quotes a shell treats only the quote itself as special, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string &p_word, bool p_first) {
  if (is_plain(p_word, p_first)) return p_word;
  std::string l_out = "'";
  for (char c : p_word) {
    if (c == '\'') l_out += "'\\''";
    else l_out += c;
  }
  return l_out + "'";
}

// The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative and
// count as control characters.
bool has_control(const std::string &p_word) {
  return std::any_of(p_word.begin(), p_word.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

// A missing key and a value that is not a string both give an empty text, so reading a baseline
// does not throw on them.
std::string json_string(const nlohmann::json &p_object, const char *p_key) {
  auto l_it = p_object.find(p_key);
  return l_it != p_object.end() && l_it->is_string() ? l_it->get<std::string>() : std::string();
}

// A text as the table shows it: its first line.
std::string one_line(const std::string &p_text) {
  std::string l_line = p_text.substr(0, p_text.find('\n'));
  // Tabs, carriage returns and escape characters are dropped as well, so a message can neither
  // shift the columns nor steer the terminal with an escape sequence.
  l_line.erase(std::remove_if(l_line.begin(), l_line.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               l_line.end());
  return l_line;
}

// Reads the run's signature, so it may be called for failed runs only; the callers test the status
// first.
std::string key_of(const TriageRun &p_run) {
  return signature_key(p_run.sig->hash, p_run.sig->type, p_run.sig->text);
}

// Leaves the number of runs at 0 for the caller to set or count up.
SignatureInfo info_of(const TriageRun &p_run) {
  SignatureInfo l_sig;
  l_sig.key = key_of(p_run);
  l_sig.hash = p_run.sig->hash;
  l_sig.type = p_run.sig->type;
  l_sig.unit = p_run.sig->unit;
  l_sig.site = p_run.sig->site;
  l_sig.text = p_run.sig->text;
  l_sig.example = p_run.sig->example;
  return l_sig;
}

}  // namespace

// The empty facts are one static object, so the reference stays valid for a run without facts;
// otherwise it lives as long as the object p_facts owns.
const RunFacts &facts_of(const RunFactsPtr &p_facts) {
  static const RunFacts kNoFacts;
  return p_facts ? *p_facts : kNoFacts;
}

// The facts are made on the first value worth keeping, so a test case without any leaves p_facts
// null.
void read_facts(pugi::xml_node p_suite, pugi::xml_node p_case, RunFactsPtr &p_facts) {
  auto facts = [&]() -> RunFacts & {
    if (!p_facts) p_facts = std::make_unique<RunFacts>();
    return *p_facts;
  };
  pugi::xml_attribute l_file = p_case.attribute("file");
  // The presence of the attribute marks a merged file, even when its value is empty;
  // set_baseline_runs relies on this mark.
  if (l_file) {
    facts().in_merged = true;
    facts().merged_from = l_file.as_string();
  }
  pugi::xml_node l_props = p_case.child("properties");
  // The case's properties replace the suite's as a whole. The two lists are not mixed, so a
  // property missing from the case is not looked up in the suite.
  if (!l_props) l_props = p_suite.child("properties");
  for (pugi::xml_node l_prop : l_props.children("property")) {
    const char *l_name = l_prop.attribute("name").as_string();
    const char *l_value = l_prop.attribute("value").as_string();
    if (std::strcmp(l_name, "seed") == 0) {
      facts().seed = l_value;
    } else if (std::strcmp(l_name, "revision") == 0) {
      facts().revision = l_value;
    } else if (std::strcmp(l_name, "working_folder") == 0) {
      facts().working_folder = l_value;
    } else if (std::strcmp(l_name, "command_argv") == 0) {
      // Parsing without exceptions turns bad JSON into a discarded value, which is no array and is
      // passed over like an empty list.
      nlohmann::json l_words = nlohmann::json::parse(l_value, nullptr, false);
      if (!l_words.is_array() || l_words.empty()) continue;
      std::vector<std::string> l_argv;
      for (const nlohmann::json &l_word : l_words) {
        if (!l_word.is_string()) break;
        l_argv.push_back(l_word.get<std::string>());
      }
      // A word that is not a string ends the loop early and leaves l_argv shorter than the array.
      // The command is then dropped whole, since a part of it would rerun something else.
      if (l_argv.size() == l_words.size()) facts().argv = std::move(l_argv);
    }
  }
}

// An empty revision makes no facts, so a run without any keeps its null pointer.
void read_facts(std::string p_revision, RunFactsPtr &p_facts) {
  if (p_revision.empty()) return;
  if (!p_facts) p_facts = std::make_unique<RunFacts>();
  p_facts->revision = std::move(p_revision);
}

// The JUnit file's revision wins when both name one. Only the revision is copied, the one fact
// that read_facts takes from a records file.
void merge_facts(RunFactsPtr &p_junit, const RunFactsPtr &p_records) {
  if (!p_records || p_records->revision.empty() || (p_junit && !p_junit->revision.empty())) return;
  if (!p_junit) p_junit = std::make_unique<RunFacts>();
  p_junit->revision = p_records->revision;
}

// A baseline's signatures and today's must both get their keys here, or they would not match.
// Without a hash, type "crash" and text "oops" give "\ncrash\noops"; the leading newline sets such
// a key apart from a plain hash.
std::string signature_key(const std::string &p_hash, const std::string &p_type,
                          const std::string &p_text) {
  return p_hash.empty() ? "\n" + p_type + "\n" + p_text : p_hash;
}

// The words {"./sim", "+seed=3", "a b"} in the folder "out dir" give: cd 'out dir' && ./sim
// +seed=3 'a b'. The && keeps the command from running in the wrong folder when cd fails.
std::string rerun_line(const std::vector<std::string> &p_argv, const std::string &p_folder) {
  if (p_argv.empty() || has_control(p_folder) ||
      std::any_of(p_argv.begin(), p_argv.end(), has_control))
    return "";
  std::string l_line;
  if (!p_folder.empty()) {
    // "--" would not do for cd: a folder that starts with '-' is made a path.
    l_line = "cd " + quoted(p_folder[0] == '-' ? "./" + p_folder : p_folder, false) + " && ";
  }
  for (size_t i = 0; i < p_argv.size(); ++i) {
    if (i) l_line += ' ';
    l_line += quoted(p_argv[i], i == 0);
  }
  return l_line;
}

// Decides by the first character that is not white space. An empty or unreadable file gives false
// and so counts as a merged file.
bool Triage::is_json_form(const std::string &p_path) {
  std::ifstream l_in(p_path, std::ios::binary);
  char c = 0;
  while (l_in.get(c) && std::isspace(static_cast<unsigned char>(c))) {
  }
  return l_in && c == '{';
}

// The known failures are checked before the baseline, so their status is the one reported when
// both are bad. *p_status is left alone on success.
bool Triage::load(const TriageOptions &p_options, int *p_status) {
  m_options = p_options;
  if (!m_options.known.empty() && !read_known(m_options.known)) {
    *p_status = kStatusBadKnown;
    return false;
  }
  if (!m_options.baseline.empty()) {
    // Set for both forms of baseline, and even for one without failures: build then still marks
    // signatures as new.
    m_has_baseline = true;
    // For a merged file load succeeds without reading any runs; the caller has to hand them over
    // with set_baseline_runs before build.
    if (is_json_form(m_options.baseline) && !read_json_baseline(m_options.baseline)) {
      *p_status = kStatusBadBaseline;
      return false;
    }
  }
  return true;
}

// Lines "HASH TICKET NOTE" (the note may be empty); blank lines and lines
// that start with '#' are left out.
bool Triage::read_known(const std::string &p_path) {
  std::ifstream l_in(p_path, std::ios::binary);
  if (!l_in) {
    std::fprintf(stderr, "kestrane-rollup: cannot read the known failures %s: %s\n", p_path.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::string l_line;
  for (size_t l_number = 1; std::getline(l_in, l_line); ++l_number) {
    // Files with CRLF line ends would otherwise keep the '\r' in the ticket or the note.
    if (!l_line.empty() && l_line.back() == '\r') l_line.pop_back();
    size_t l_start = l_line.find_first_not_of(" \t");
    if (l_start == std::string::npos || l_line[l_start] == '#') continue;
    // The line "0123abcd TICKET slow bus" splits into the hash, the ticket up to the next blank,
    // and the note "slow bus" with its inner blanks. Each position is npos when the line ends
    // before it, and the next one must then not be searched for.
    size_t l_hash_end = l_line.find_first_of(" \t", l_start);
    std::string l_hash = l_line.substr(l_start, l_hash_end - l_start);
    size_t l_ticket_start =
        l_hash_end == std::string::npos ? l_hash_end : l_line.find_first_not_of(" \t", l_hash_end);
    size_t l_ticket_end = l_ticket_start == std::string::npos
                              ? l_ticket_start
                              : l_line.find_first_of(" \t", l_ticket_start);
    std::string l_why;
    // A line without a ticket has to be turned away here, because the substr for the ticket below
    // would throw on a start of npos.
    if (!is_hash(l_hash)) l_why = "\"" + l_hash + "\" is not a signature's hash (8 hex digits)";
    else if (l_ticket_start == std::string::npos) l_why = "no ticket after the hash";
    else if (m_known.count(l_hash)) l_why = l_hash + " is listed twice";
    if (!l_why.empty()) {
      std::fprintf(stderr,
                   "kestrane-rollup: %s:%zu: not a known failure (give HASH TICKET NOTE): %s\n",
                   p_path.c_str(), l_number, l_why.c_str());
      return false;
    }
    Known l_known;
    l_known.ticket = l_line.substr(l_ticket_start, l_ticket_end - l_ticket_start);
    size_t l_note = l_ticket_end == std::string::npos ? l_ticket_end
                                                      : l_line.find_first_not_of(" \t", l_ticket_end);
    if (l_note != std::string::npos) l_known.note = l_line.substr(l_note);
    m_known.emplace(l_hash, std::move(l_known));
  }
  // getline ends the loop at the end of the file and on a read error alike; bad() tells them
  // apart, so a half-read list is not taken as complete.
  if (l_in.bad()) {
    std::fprintf(stderr, "kestrane-rollup: cannot read the known failures %s: %s\n", p_path.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

// Adds up the runs of a key seen before and keeps the fields of its first entry. The key enters
// the order list just once, so build lists a gone signature once too.
void Triage::add_baseline(const SignatureInfo &p_sig) {
  auto [l_it, l_new] = m_baseline.emplace(p_sig.key, p_sig);
  if (l_new) m_baseline_order.push_back(p_sig.key);
  else l_it->second.runs += p_sig.runs;
}

bool Triage::read_json_baseline(const std::string &p_path) {
  std::ifstream l_in(p_path, std::ios::binary);
  nlohmann::json l_doc = nlohmann::json::parse(l_in, nullptr, false);
  const char *l_why = nullptr;
  // The tests build on each other: keys are looked up only in an object, and "signatures" is
  // indexed only once it is known to exist.
  if (l_doc.is_discarded()) l_why = "it is not JSON";
  else if (!l_doc.is_object() || !l_doc.contains("kestrane_rollup") ||
           !l_doc.contains("signatures") || !l_doc["signatures"].is_array())
    l_why = "it has no \"kestrane_rollup\" and \"signatures\"";
  if (!l_why) {
    for (const nlohmann::json &l_entry : l_doc["signatures"]) {
      SignatureInfo l_sig;
      if (!l_entry.is_object()) {
        l_why = "a signature is not an object";
        break;
      }
      l_sig.hash = json_string(l_entry, "hash");
      l_sig.type = json_string(l_entry, "type");
      l_sig.unit = json_string(l_entry, "unit");
      l_sig.site = json_string(l_entry, "site");
      l_sig.text = json_string(l_entry, "text");
      l_sig.example = json_string(l_entry, "example");
      auto l_runs = l_entry.find("runs");
      // A negative or fractional number of runs is refused. The hash may be missing, as the type
      // and text then make the key.
      if (l_sig.type.empty() || l_runs == l_entry.end() || !l_runs->is_number_unsigned()) {
        l_why = "a signature has no type or no number of runs";
        break;
      }
      l_sig.runs = l_runs->get<size_t>();
      l_sig.key = signature_key(l_sig.hash, l_sig.type, l_sig.text);
      add_baseline(l_sig);
    }
  }
  if (l_why) {
    std::fprintf(stderr,
                 "kestrane-rollup: the baseline %s is not a roll-up (a merged file of -o or the "
                 "JSON of --json): %s\n",
                 p_path.c_str(), l_why);
    return false;
  }
  return true;
}

// Needs load first, whose options name the file in the message. Each run must carry the merged
// file's mark, passed ones too; only failed runs have a signature and add one run each to its
// count.
bool Triage::set_baseline_runs(const std::vector<TriageRun> &p_runs) {
  for (const TriageRun &l_run : p_runs) {
    if (!l_run.facts->in_merged) {
      std::fprintf(stderr,
                   "kestrane-rollup: the baseline %s is not a roll-up (a merged file of -o or the "
                   "JSON of --json): its test case %s has no attribute file\n",
                   m_options.baseline.c_str(), l_run.test->c_str());
      return false;
    }
    if (l_run.status != TriageRun::kFailed) continue;
    SignatureInfo l_sig = info_of(l_run);
    l_sig.runs = 1;
    add_baseline(l_sig);
  }
  return true;
}

// Meant for one call per object: the counters and lists are added to and not reset.
void Triage::build(std::vector<TriageRun> p_runs, size_t p_unreadable) {
  m_runs = std::move(p_runs);
  m_unreadable = p_unreadable;
  // Counts, revisions.
  size_t l_without_revision = 0;
  for (const TriageRun &r : m_runs) {
    if (r.status == TriageRun::kPassed) ++m_passed;
    else if (r.status == TriageRun::kFailed) ++m_failed;
    else ++m_unfinished;
    if (r.facts->revision.empty()) ++l_without_revision;
    else ++m_revisions[r.facts->revision];
  }
  // Tests claimed twice: the runs in the order of a hash of their test, so
  // that runs of one test stand together; each claim after the first is
  // told, in the order of the runs.
  std::vector<std::pair<size_t, size_t>> l_by_test(m_runs.size());
  // The hash only brings candidates together. Different tests can share one, so the names
  // themselves are compared below.
  std::hash<std::string> l_hash;
  for (size_t i = 0; i < m_runs.size(); ++i)
    l_by_test[i] = {l_hash(*m_runs[i].suite) * 1000003u ^ l_hash(*m_runs[i].test), i};
  std::sort(l_by_test.begin(), l_by_test.end());
  std::vector<std::pair<size_t, size_t>> l_claims;  // the later run, the first
  for (size_t a = 0; a < l_by_test.size();) {
    size_t b = a + 1;
    while (b < l_by_test.size() && l_by_test[b].first == l_by_test[a].first) ++b;
    // Sorting by hash and then index puts the runs of a block in input order, so k finds the
    // earliest run of the same test. Runs 2, 5 and 9 of one test give the claims (5, 2) and (9,
    // 2), hence two duplicates.
    for (size_t j = a + 1; j < b; ++j)
      for (size_t k = a; k < j; ++k) {
        const TriageRun &x = m_runs[l_by_test[k].second], &y = m_runs[l_by_test[j].second];
        if (*x.suite == *y.suite && *x.test == *y.test) {
          l_claims.emplace_back(l_by_test[j].second, l_by_test[k].second);
          break;
        }
      }
    a = b;
  }
  // Back from hash order to the order of the later runs, so that the messages come out in input
  // order.
  std::sort(l_claims.begin(), l_claims.end());
  for (const auto &[l_later, l_first] : l_claims) {
    const TriageRun &r = m_runs[l_later];
    std::fprintf(stderr, "kestrane-rollup: two runs claim the test %s %s: %s and %s\n",
                 r.suite->c_str(), r.test->c_str(), m_runs[l_first].file->c_str(), r.file->c_str());
  }
  m_duplicates = l_claims.size();
  // Runs that name no revision do not cause the warning; they are only added to its list.
  if (m_revisions.size() > 1) {
    std::string l_list;
    for (const auto &[l_revision, l_count] : m_revisions)
      l_list += (l_list.empty() ? "" : ", ") + l_revision + " (" + std::to_string(l_count) +
                (l_count == 1 ? " run)" : " runs)");
    if (l_without_revision)
      l_list += ", none named (" + std::to_string(l_without_revision) +
                (l_without_revision == 1 ? " run)" : " runs)");
    std::fprintf(stderr, "kestrane-rollup: warning: the runs come from %zu revisions: %s\n",
                 m_revisions.size(), l_list.c_str());
  }

  // The passing runs of each test that has a seed.
  std::unordered_map<std::string, size_t> l_passing;
  for (const TriageRun &r : m_runs)
    if (r.status == TriageRun::kPassed && !r.facts->seed.empty()) ++l_passing[test_of(r)];

  // The groups, in the order first seen; the first run of each by seed.
  std::unordered_map<std::string, size_t> l_index;
  // Runs parallel to m_groups until the groups are sorted: entry n holds the tests of group n. A
  // set, so that a test failing with several seeds adds its passing runs once.
  std::vector<std::set<std::string>> l_tests;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    const TriageRun &r = m_runs[i];
    if (r.status != TriageRun::kFailed) continue;
    std::string l_key = key_of(r);
    // The index offered is the one a new group will get; for a known key emplace changes nothing
    // and returns the group's index.
    auto [l_it, l_new] = l_index.emplace(l_key, m_groups.size());
    if (l_new) {
      Group l_group;
      l_group.sig = info_of(r);
      l_group.first = i;
      m_groups.push_back(std::move(l_group));
      l_tests.emplace_back();
    }
    Group &g = m_groups[l_it->second];
    ++g.sig.runs;
    // Only a strictly earlier seed replaces the first run, so among equal seeds the run read first
    // stays.
    if (seed_before(r.facts->seed, m_runs[g.first].facts->seed)) g.first = i;
    if (!r.facts->seed.empty()) l_tests[l_it->second].insert(test_of(r));
  }
  for (size_t n = 0; n < m_groups.size(); ++n) {
    Group &g = m_groups[n];
    // Shown as its first run has it.
    size_t l_runs = g.sig.runs;
    g.sig = info_of(m_runs[g.first]);
    g.sig.runs = l_runs;
    g.passing = 0;
    // A test run with seeds 1 to 5 that fails here with 2 and 4 and passes otherwise gives passing
    // = 3, and the group counts as seed-dependent.
    for (const std::string &l_test : l_tests[n]) {
      auto l_it = l_passing.find(l_test);
      if (l_it != l_passing.end()) g.passing += l_it->second;
    }
    g.seed_dependent = g.passing > 0;
    // An empty hash finds nothing, since read_known admits only hashes of 8 digits; a failure
    // without a hash thus never has a ticket.
    auto l_known = m_known.find(g.sig.hash);
    if (l_known != m_known.end()) {
      // Points into m_known, whose entries must not be removed while the groups are in use.
      g.ticket = &l_known->second.ticket;
      g.note = &l_known->second.note;
    }
    // A ticket makes a signature known even when the baseline lacks it. With neither a baseline
    // nor known failures the status stays 0.
    if (m_has_baseline || !m_known.empty())
      g.status = m_baseline.count(g.sig.key) || g.ticket ? 2 : 1;
    if (g.status == 1) ++m_new;
    if (g.status == 2) ++m_known_count;
    const RunFacts &f = *m_runs[g.first].facts;
    if (!f.argv.empty()) g.rerun = rerun_line(f.argv, f.working_folder);
  }
  // Most runs first; among equals, the one seen first.
  std::vector<size_t> l_order(m_groups.size());
  for (size_t n = 0; n < l_order.size(); ++n) l_order[n] = n;
  std::stable_sort(l_order.begin(), l_order.end(), [&](size_t a, size_t b) {
    return m_groups[a].sig.runs > m_groups[b].sig.runs;
  });
  std::vector<Group> l_sorted;
  l_sorted.reserve(m_groups.size());
  for (size_t n : l_order) l_sorted.push_back(std::move(m_groups[n]));
  m_groups = std::move(l_sorted);
  // The sort moved the groups, so the index must follow before runs are mapped to groups. With A
  // (1 run) seen before B (3 runs), A moves from 0 to 1 and B from 1 to 0.
  for (size_t n = 0; n < m_groups.size(); ++n) l_index[m_groups[n].sig.key] = n;
  m_group_of_run.assign(m_runs.size(), UINT32_MAX);
  for (size_t i = 0; i < m_runs.size(); ++i)
    if (m_runs[i].status == TriageRun::kFailed)
      m_group_of_run[i] = static_cast<uint32_t>(l_index[key_of(m_runs[i])]);

  // Gone: in the baseline, and no run fails with it now; most runs first.
  for (const std::string &l_key : m_baseline_order)
    if (!l_index.count(l_key)) m_gone.push_back(m_baseline.at(l_key));
  // Stable, so signatures with equal counts keep the order they had in the baseline.
  std::stable_sort(m_gone.begin(), m_gone.end(),
                   [](const SignatureInfo &a, const SignatureInfo &b) { return a.runs > b.runs; });
}

// The parts share one line, such as: known (TICKET: slow bus); seed-dependent: its tests pass with
// 3 other seeds. Ticket and note are set together in build, so testing the ticket covers both.
void Triage::print_notes(const Group &g) const {
  std::string l_line;
  if (g.status) {
    l_line = g.status == 1 ? "new" : "known";
    if (g.ticket) l_line += " (" + *g.ticket + (g.note->empty() ? "" : ": " + one_line(*g.note)) + ")";
  }
  if (g.seed_dependent) {
    l_line += (l_line.empty() ? "" : "; ") + std::string("seed-dependent: its tests pass with ") +
              std::to_string(g.passing) + (g.passing == 1 ? " other seed" : " other seeds");
  }
  if (!l_line.empty()) std::printf("        %s\n", l_line.c_str());
  if (!g.rerun.empty()) std::printf("        rerun: %s\n", g.rerun.c_str());
}

void Triage::print_gone() const {
  if (m_gone.empty()) return;
  std::printf("Gone since the baseline, by number of runs there:\n");
  std::printf("  %4s  %-8s  %-8s  %-10s  %s\n", "RUNS", "HASH", "TYPE", "UNIT", "SITE");
  for (const SignatureInfo &s : m_gone) {
    std::printf("  %4zu  %-8s  %-8s  %-10s  %s\n", s.runs, s.hash.empty() ? "-" : s.hash.c_str(),
                s.type.c_str(), s.unit.empty() ? "-" : s.unit.c_str(),
                s.site.empty() ? "-" : s.site.c_str());
    // A signature without an example shows its text instead.
    std::printf("        example: %s\n", one_line(s.example.empty() ? s.text : s.example).c_str());
  }
}

void Triage::print_counts() const {
  // Without a baseline or known failures no group has a status, and the counts would all be 0.
  if (!m_has_baseline && m_known.empty()) return;
  std::printf("Signatures: %zu new, %zu known, %zu gone\n", m_new, m_known_count, m_gone.size());
}

std::vector<std::pair<std::string, std::string>> Triage::case_properties(const void *p_run) const {
  std::vector<std::pair<std::string, std::string>> l_props;
  // Filled on the first call, which must come after build. It writes a mutable member although the
  // method is const, so first calls from several threads would need a lock.
  if (m_group_of.empty())
    for (size_t i = 0; i < m_runs.size(); ++i)
      if (m_group_of_run[i] != UINT32_MAX) m_group_of[m_runs[i].id] = m_group_of_run[i];
  auto l_it = m_group_of.find(p_run);
  // A run that passed or did not finish is in no group and gets no properties.
  if (l_it == m_group_of.end()) return l_props;
  const Group &g = m_groups[l_it->second];
  if (g.status) l_props.emplace_back("signature_status", g.status == 1 ? "new" : "known");
  if (g.ticket) {
    l_props.emplace_back("signature_ticket", *g.ticket);
    if (!g.note->empty()) l_props.emplace_back("signature_note", *g.note);
  }
  if (g.seed_dependent) l_props.emplace_back("signature_seed_dependent", "true");
  l_props.emplace_back("signature_first_run", *m_runs[g.first].file);
  if (!g.rerun.empty()) l_props.emplace_back("signature_rerun", g.rerun);
  return l_props;
}

bool Triage::is_case_property(const std::string &p_name) {
  // True when the name starts with the prefix. Every name that case_properties gives must start
  // with it, or reading a merged file again would keep the old value beside the new one.
  return p_name.rfind("signature_", 0) == 0;
}

std::vector<Triage::TestResults> Triage::per_test() const {
  std::vector<TestResults> l_tests;
  std::unordered_map<std::string, size_t> l_index;
  for (const TriageRun &r : m_runs) {
    std::string l_test = test_of(r);
    auto [l_it, l_new] = l_index.emplace(l_test, l_tests.size());
    if (l_new) {
      size_t l_nl = l_test.find('\n');
      l_tests.push_back({l_test.substr(0, l_nl), l_test.substr(l_nl + 1), {0, 0, 0}});
    }
    // The status is the index, so the order of the enum is fixed: 0 passed, 1 failed, 2 not
    // finished. as_json reads the array the same way.
    ++l_tests[l_it->second].runs[r.status];
  }
  return l_tests;
}

// Values that do not apply, such as the ticket of an unlisted signature, are written as null, so
// the keys of an entry are the same for every group.
nlohmann::json Triage::as_json() const {
  auto sig_json = [](const SignatureInfo &s) {
    return nlohmann::json{{"hash", s.hash},       {"type", s.type}, {"unit", s.unit},
                          {"site", s.site},       {"text", s.text}, {"example", s.example},
                          {"runs", s.runs}};
  };
  nlohmann::json l_doc;
  // read_json_baseline looks for this key and for "signatures", and in each entry for a type and a
  // number of runs. They must stay for the output to serve as a later baseline.
  l_doc["kestrane_rollup"] = 1;
  l_doc["runs"] = {{"total", m_runs.size()},       {"passed", m_passed},
                   {"failed", m_failed},           {"not_finished", m_unfinished},
                   {"unreadable_files", m_unreadable}};
  // Left out when nothing was expected, so that a 0 here means that every expected run reported.
  if (m_expected) l_doc["runs"]["not_reported"] = m_not_reported;
  l_doc["baseline"] = m_options.baseline.empty() ? nlohmann::json() : nlohmann::json(m_options.baseline);
  l_doc["revisions"] = m_revisions;
  nlohmann::json l_sigs = nlohmann::json::array();
  for (const Group &g : m_groups) {
    nlohmann::json l_sig = sig_json(g.sig);
    l_sig["status"] = g.status == 0 ? nlohmann::json() : nlohmann::json(g.status == 1 ? "new" : "known");
    l_sig["ticket"] = g.ticket ? nlohmann::json(*g.ticket) : nlohmann::json();
    l_sig["note"] = g.note ? nlohmann::json(*g.note) : nlohmann::json();
    l_sig["seed_dependent"] = g.seed_dependent;
    l_sig["passing_other_seeds"] = g.passing;
    const TriageRun &f = m_runs[g.first];
    l_sig["first_run"] = {{"file", *f.file}, {"suite", *f.suite}, {"test", *f.test},
                          {"seed", f.facts->seed}};
    l_sig["rerun"] = g.rerun.empty() ? nlohmann::json() : nlohmann::json(g.rerun);
    l_sigs.push_back(std::move(l_sig));
  }
  l_doc["signatures"] = std::move(l_sigs);
  nlohmann::json l_gone = nlohmann::json::array();
  for (const SignatureInfo &s : m_gone) l_gone.push_back(sig_json(s));
  l_doc["gone"] = std::move(l_gone);
  nlohmann::json l_unfinished = nlohmann::json::array();
  for (const TriageRun &r : m_runs)
    if (r.status == TriageRun::kNotFinished)
      l_unfinished.push_back({{"file", *r.file}, {"suite", *r.suite}, {"test", *r.test}});
  l_doc["not_finished"] = std::move(l_unfinished);
  nlohmann::json l_per_test = nlohmann::json::array();
  for (const TestResults &t : per_test())
    l_per_test.push_back({{"suite", t.suite}, {"test", t.test}, {"passed", t.runs[0]},
                          {"failed", t.runs[1]}, {"not_finished", t.runs[2]}});
  l_doc["tests"] = std::move(l_per_test);
  return l_doc;
}

std::string Triage::write_json(const std::string &p_path) const {
  // With the replace handler, bytes that are not valid UTF-8 become a replacement character; by
  // default dump would throw on them.
  return replace_with(p_path,
                      as_json().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

std::string replace_with(const std::string &p_path, const std::function<bool(FILE *)> &p_write) {
  struct stat l_stat;
  // lstat looks at a symbolic link itself, where stat would report the file it points to and let
  // the link be replaced.
  if (lstat(p_path.c_str(), &l_stat) == 0 && !S_ISREG(l_stat.st_mode)) return "not a regular file";
  std::string l_part = p_path + ".part";
  if (lstat(l_part.c_str(), &l_stat) == 0) {
    if (!S_ISREG(l_stat.st_mode)) return l_part + " is not a regular file";
    std::remove(l_part.c_str());  // left by a roll-up that was killed
  }
  // O_EXCL makes the open fail if something has taken the name since the check, a link included.
  int l_fd = open(l_part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  FILE *f = l_fd >= 0 ? fdopen(l_fd, "wb") : nullptr;
  if (!f) {
    // Kept before close, which may change errno.
    int l_errno = errno;
    if (l_fd >= 0) close(l_fd);
    return std::strerror(l_errno);
  }
  // Stops at the first step that fails, so errno still tells of that one when it is saved below.
  bool l_ok = p_write(f) && std::fflush(f) == 0 && !std::ferror(f);
  int l_errno = errno;
  // The file is closed in any case, but a failed close counts only if all went well before, so the
  // first reason is the one returned.
  if (std::fclose(f) != 0 && l_ok) {
    l_ok = false;
    l_errno = errno;
  }
  // Comes after the close, as data may still fail to be written there. Until this point p_path is
  // untouched, and on any failure only the file beside it is removed.
  if (l_ok && std::rename(l_part.c_str(), p_path.c_str()) != 0) {
    l_ok = false;
    l_errno = errno;
  }
  if (!l_ok) std::remove(l_part.c_str());
  return l_ok ? "" : std::strerror(l_errno);
}

std::string replace_with(const std::string &p_path, const std::string &p_text) {
  return replace_with(p_path, [&](FILE *f) {
    // An empty text succeeds, as 0 bytes written equals its size.
    return std::fwrite(p_text.data(), 1, p_text.size(), f) == p_text.size();
  });
}

// Only exit_status and as_json use these values; without a call they stay false and 0, and nothing
// counts as missing.
void Triage::set_expected(bool p_given, size_t p_not_reported, bool p_untrusted) {
  m_expected = p_given;
  m_not_reported = p_not_reported;
  m_untrusted = p_untrusted;
}

int Triage::exit_status() const {
  if (m_duplicates) return kStatusDuplicateTest;
  // Tested before fail_on_new_only, so that option does not excuse a run without a result.
  if (m_unfinished || m_not_reported) return 1;
  // With the option set, four failed runs whose signatures are all known leave m_new at 0 and go
  // on to the next line; without it, m_failed = 4 gives 1.
  if (m_options.fail_on_new_only ? m_new : m_failed) return 1;
  return m_unreadable || m_untrusted ? kStatusUntrusted : 0;
}
