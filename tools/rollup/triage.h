// The triage of a roll-up: the failing runs grouped by signature, each group
// with its first run (by seed, as a number) and a line that reruns it; what
// changed against a baseline (an earlier roll-up: new, known and gone
// signatures); the tickets of a known-failures file; signatures that depend
// on the seed; the revisions the runs come from; two runs that claim one
// test. The table, the merged file's properties, the JSON form and the HTML
// page all show this one triage.
#ifndef KESTRANE_ROLLUP_TRIAGE_H
#define KESTRANE_ROLLUP_TRIAGE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What a result records of its run beyond its outcome (the properties seed,
// revision, working_folder and command_argv of a JUnit result; the revision
// of a records file's summary). A run keeps them only when it has any.
struct RunFacts {
  std::string seed, revision, working_folder;
  std::vector<std::string> argv;  // the process's words; empty: not recorded
  // The attribute file of a merged file's test case: the run's own file.
  std::string merged_from;
  bool in_merged = false;
};
using RunFactsPtr = std::unique_ptr<RunFacts>;
// The facts, or none (all empty) for a run that has no facts.
const RunFacts &facts_of(const RunFactsPtr &p_facts);

// The facts of a test case of a JUnit file: its own properties (a merged
// file's), else its suite's (a run's own file).
void read_facts(pugi::xml_node p_suite, pugi::xml_node p_case, RunFactsPtr &p_facts);
// The facts of a records file's summary: its revision (empty: none).
void read_facts(std::string p_revision, RunFactsPtr &p_facts);
// A run read from both its files: what the JUnit file lacks, from the records.
void merge_facts(RunFactsPtr &p_junit, const RunFactsPtr &p_records);

// A failure's signature: "HASH TYPE [UNIT] [FILE:LINE] TEXT" in its fields,
// and the text of one of its messages. Without a hash (a failure that the
// monitor did not sign), its type and text.
struct SignatureFields {
  std::string hash, type, unit, site, text, example;
};

// One run as the triage sees it. The pointers stay valid for the triage's
// life.
struct TriageRun {
  const void *id;  // the run, for the merged file's properties
  const std::string *file, *suite, *test;
  enum Status { kPassed, kFailed, kNotFinished } status;
  const SignatureFields *sig;  // of a failed run
  const RunFacts *facts;
};

// The group key of a failure: its hash, or its type and text when it has none.
std::string signature_key(const std::string &p_hash, const std::string &p_type,
                          const std::string &p_text);

// A command line for a shell that runs p_argv in p_folder (when not empty):
// every word that is not plain is quoted, so that no text of a result file
// becomes shell syntax. Empty when a word holds a control character, which
// one line cannot show.
std::string rerun_line(const std::vector<std::string> &p_argv, const std::string &p_folder);

// Writes a file beside p_path with p_write (false after a failed write, with
// errno set) and renames it over p_path, so that a reader never sees half a
// file. The rename goes only over a regular file, or where there is none,
// and the file beside is made new, so that neither a device nor a link is
// written through or replaced. Empty, or why it was not written.
std::string replace_with(const std::string &p_path, const std::function<bool(FILE *)> &p_write);
std::string replace_with(const std::string &p_path, const std::string &p_text);

struct TriageOptions {
  std::string baseline, known, json, html;
  bool fail_on_new_only = false;
};

// The exit statuses beyond 0 (every run passed) and 1 (a run failed, did
// not finish or did not report): a wrong command line, input that cannot be
// trusted although nothing failed (no run, an unreadable file, runs beyond
// those expected), and the bad input of the triage's own.
constexpr int kStatusUsage = 2;
constexpr int kStatusUntrusted = 3;
constexpr int kStatusBadBaseline = 4;
constexpr int kStatusBadKnown = 5;
constexpr int kStatusDuplicateTest = 6;

// A signature of a baseline or of today.
struct SignatureInfo {
  std::string key, hash, type, unit, site, text, example;
  size_t runs = 0;
};

class Triage {
 public:
  // The known-failures file and a baseline given as its JSON form, read
  // before the runs; false after one line on stderr, with the exit status in
  // *p_status. A baseline given as a merged file is read as a roll-up's input
  // and handed over with set_baseline_runs.
  bool load(const TriageOptions &p_options, int *p_status);
  // Whether the baseline file is the JSON form of a roll-up (else a merged
  // JUnit file).
  static bool is_json_form(const std::string &p_path);
  // The runs of a merged file given as the baseline; false after one line on
  // stderr when it is not a roll-up's merged file.
  bool set_baseline_runs(const std::vector<TriageRun> &p_runs);

  // Groups today's runs. Prints one line on stderr for each test that two
  // runs claim, and a warning when the runs come from other revisions.
  void build(std::vector<TriageRun> p_runs, size_t p_unreadable);
  // What the runs lack against what the regression expected (--expect,
  // --expect-list; p_given false without either): p_not_reported runs left
  // no result; p_untrusted, the input holds no run or more than expected.
  void set_expected(bool p_given, size_t p_not_reported, bool p_untrusted);

  struct Group {
    SignatureInfo sig;
    size_t first;     // index of its first run
    size_t passing;   // passing runs of its tests with other seeds
    bool seed_dependent = false;
    int status = 0;   // 0 none (no baseline, not listed), 1 new, 2 known
    const std::string *ticket = nullptr, *note = nullptr;
    std::string rerun;
  };
  const std::vector<Group> &groups() const { return m_groups; }
  const std::vector<SignatureInfo> &gone() const { return m_gone; }
  const std::vector<TriageRun> &runs() const { return m_runs; }

  // The lines of the table under a group's example, and the block of the
  // signatures gone since the baseline, and the line that counts them.
  void print_notes(const Group &p_group) const;
  void print_gone() const;
  void print_counts() const;
  // The properties that the triage gives a failing run's test case in the
  // merged file, in their order; a run's own properties of these names (of
  // a merged file read again) are left out for them.
  std::vector<std::pair<std::string, std::string>> case_properties(const void *p_run) const;
  static bool is_case_property(const std::string &p_name);
  // The JSON form and the HTML page: empty, or why the file was not written.
  std::string write_json(const std::string &p_path) const;
  std::string write_html(const std::string &p_path) const;
  nlohmann::json as_json() const;
  // The runs of each test (its suite and name without the seed) passed,
  // failed and not finished, in the order first seen.
  struct TestResults {
    std::string suite, test;
    size_t runs[3];
  };
  std::vector<TestResults> per_test() const;

  // The exit status of the roll-up: 1 for a failed run, a run that did not
  // finish or did not report; else kStatusUntrusted for input that cannot be
  // trusted; kStatusDuplicateTest above all for a test claimed twice. With
  // fail_on_new_only, failures of known signatures alone do not fail it.
  int exit_status() const;

 private:
  bool read_known(const std::string &p_path);
  bool read_json_baseline(const std::string &p_path);
  void add_baseline(const SignatureInfo &p_sig);

  TriageOptions m_options;
  bool m_has_baseline = false;
  std::map<std::string, SignatureInfo> m_baseline;  // by key
  std::vector<std::string> m_baseline_order;
  struct Known {
    std::string ticket, note;
  };
  std::unordered_map<std::string, Known> m_known;  // by hash
  std::vector<TriageRun> m_runs;
  std::vector<Group> m_groups;
  std::vector<SignatureInfo> m_gone;
  std::vector<uint32_t> m_group_of_run;  // by run: its group, or none (UINT32_MAX)
  // Failing run -> group, made when the merged file asks for it.
  mutable std::unordered_map<const void *, size_t> m_group_of;
  std::map<std::string, size_t> m_revisions;
  size_t m_unreadable = 0, m_passed = 0, m_failed = 0, m_unfinished = 0;
  size_t m_duplicates = 0, m_new = 0, m_known_count = 0;
  bool m_expected = false, m_untrusted = false;
  size_t m_not_reported = 0;
};

#endif
