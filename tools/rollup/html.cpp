// The roll-up as one HTML page (--html FILE): the verdict, the counts, what
// changed against the baseline, the failing signatures sorted by runs (the
// first ones shown, the others folded), a chart of runs per signature and
// one of results per test, and the runs that did not finish. The page holds
// everything it shows: no script, no font or style sheet from elsewhere, no
// network access; every text from a result file is escaped.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "triage.h"

namespace {

// Signatures shown open; the others are folded under one line.
constexpr size_t kOpenSignatures = 50;
// Bars of each chart, and runs named in the list of those that did not finish.
constexpr size_t kChartBars = 30;
constexpr size_t kUnfinishedShown = 200;

// Replaces both kinds of quote as well as the markup characters, so the result fits element text
// and quoted attribute values alike; bar_chart uses it for both. Call it once per text, on the raw
// form: a second pass would turn "&lt;" into "&amp;lt;". Control bytes other than tab and newline
// are dropped, so ESC followed by "[0m<b" becomes "[0m&lt;b".
std::string esc(const std::string &p_text) {
  std::string l_out;
  l_out.reserve(p_text.size());
  for (char c : p_text) {
    switch (c) {
      case '&': l_out += "&amp;"; break;
      case '<': l_out += "&lt;"; break;
      case '>': l_out += "&gt;"; break;
      case '"': l_out += "&quot;"; break;
      case '\'': l_out += "&#39;"; break;
      default:
        // Where plain char is signed, the bytes of a multi-byte UTF-8 character are negative;
        // without the cast they would fail the comparison and vanish from the page.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') l_out += c;
    }
  }
  return l_out;
}

// Use it inside esc(), on the raw text, so that an empty field still shows something in its cell
// or chart label.
std::string or_dash(const std::string &p_text) { return p_text.empty() ? "-" : p_text; }

// Goes into the style element unescaped. The class names here are repeated as literals in the
// markup written below, so a rename has to be made in both places.
const char kStyle[] = R"(
body { font: 14px/1.4 sans-serif; margin: 24px; color: #1d1d1f; max-width: 1400px; }
h1 { font-size: 22px; margin: 0 0 8px; } h2 { font-size: 17px; margin: 28px 0 8px; }
.verdict { display: inline-block; padding: 4px 14px; border-radius: 4px; font-weight: bold;
           font-size: 18px; color: #fff; }
.verdict.passed { background: #2e7d32; } .verdict.failed { background: #c62828; }
table { border-collapse: collapse; } td, th { padding: 3px 8px; text-align: left; vertical-align: top; }
th { background: #eceff1; } tr.sig td { border-top: 1px solid #cfd8dc; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
.counts td { padding: 2px 14px 2px 0; }
code, .mono { font-family: monospace; font-size: 13px; }
.note td { color: #455a64; padding-top: 0; } .rerun { word-break: break-all; }
.new { color: #c62828; font-weight: bold; } .known { color: #6d4c41; } .gone { color: #2e7d32; }
.warning { background: #fff3e0; border-left: 4px solid #ef6c00; padding: 6px 10px; }
details > summary { cursor: pointer; margin: 8px 0; color: #1565c0; }
svg text { font: 12px sans-serif; } svg .label { font-family: monospace; }
)";

// Returns finished HTML, with the ticket already escaped, so the caller adds it as it is. A status
// other than 1 or 2 gives no word; the dash appears only when there is also no ticket and no seed
// dependence.
std::string status_cell(const Triage::Group &g) {
  std::string l_out;
  if (g.status == 1) l_out = "<span class=\"new\">new</span>";
  if (g.status == 2) l_out = "<span class=\"known\">known</span>";
  if (g.ticket) l_out += (l_out.empty() ? "" : " ") + esc(*g.ticket);
  if (g.seed_dependent) l_out += (l_out.empty() ? "" : "<br>") + std::string("seed-dependent");
  return l_out.empty() ? "-" : l_out;
}

// Appends one whole table for the groups from p_from up to but not including p_to; p_to must not
// exceed the number of groups, since the index is not checked. Each group takes two rows, its
// fields and then a note row. write_html calls it once for the open part and once for the folded
// one.
void signature_rows(std::string &p_out, const Triage &p_triage, size_t p_from, size_t p_to) {
  p_out += "<table class=\"signatures\"><thead><tr><th>Runs</th><th>Hash</th><th>Type</th>"
           "<th>Unit</th><th>Site</th><th>Status</th><th>First run</th></tr></thead><tbody>\n";
  for (size_t n = p_from; n < p_to; ++n) {
    const Triage::Group &g = p_triage.groups()[n];
    const TriageRun &l_first = p_triage.runs()[g.first];
    // The number in the id is the group's place in the whole list, counted from 1, not its place
    // in this table. The "New" links in write_html build the same "sig-" name, so they also reach
    // groups in the folded table.
    p_out += "<tr class=\"sig\" id=\"sig-" + std::to_string(n + 1) + "\"><td class=\"n\">" +
             std::to_string(g.sig.runs) + "</td><td class=\"mono\">" + esc(or_dash(g.sig.hash)) +
             "</td><td>" + esc(g.sig.type) + "</td><td>" + esc(or_dash(g.sig.unit)) +
             "</td><td class=\"mono\">" + esc(or_dash(g.sig.site)) + "</td><td>" +
             status_cell(g) + "</td><td class=\"mono\">" + esc(*l_first.file) + "</td></tr>\n";
    std::string l_note = "example: " + esc(g.sig.example.empty() ? g.sig.text : g.sig.example);
    if (g.note && !g.note->empty()) l_note += "<br>ticket " + esc(*g.ticket) + ": " + esc(*g.note);
    if (g.seed_dependent)
      l_note += "<br>its tests pass with " + std::to_string(g.passing) +
                (g.passing == 1 ? " other seed" : " other seeds");
    if (!g.rerun.empty()) l_note += "<br>rerun: <code class=\"rerun\">" + esc(g.rerun) + "</code>";
    // The empty cell and the span of 6 together fill the seven columns of the header.
    p_out += "<tr class=\"note\"><td></td><td colspan=\"6\">" + l_note + "</td></tr>\n";
  }
  p_out += "</tbody></table>\n";
}

// A horizontal bar chart: one bar per row, its parts stacked, each part a
// count of the row and a class that colours it.
struct Bar {
  // Raw text: bar_chart shortens it and then escapes it.
  std::string label;
  // Part p is drawn in colour p of the array given to bar_chart, from left to right; a part of 0
  // draws nothing.
  size_t parts[3];
};

// All bars share one scale, set by the row with the largest total. With a largest total of 40, a
// part of 10 is 10 * 600 / 40 = 150 units wide.
void bar_chart(std::string &p_out, const std::vector<Bar> &p_bars, const char *const p_colours[3],
               const char *p_title) {
  // Starting at 1 keeps the division below defined when every row adds up to 0.
  size_t l_max = 1;
  for (const Bar &b : p_bars) l_max = std::max(l_max, b.parts[0] + b.parts[1] + b.parts[2]);
  // The SVG is made 80 units wider than label and bar together, which leaves room for the total
  // printed after the longest bar.
  const int l_label_width = 300, l_width = 600, l_row = 20;
  int l_height = static_cast<int>(p_bars.size()) * l_row + 4;
  p_out += "<svg role=\"img\" aria-label=\"" + esc(p_title) + "\" width=\"" +
           std::to_string(l_label_width + l_width + 80) + "\" height=\"" +
           std::to_string(l_height) + "\">\n";
  for (size_t i = 0; i < p_bars.size(); ++i) {
    const Bar &b = p_bars[i];
    int l_y = static_cast<int>(i) * l_row + 2;
    // The length is in bytes: a label of 41 or more keeps its first 39, followed by an ellipsis.
    // The cut comes before esc(), as cutting afterwards could split an entity such as "&amp;".
    std::string l_label = b.label.size() > 40 ? b.label.substr(0, 39) + "\xe2\x80\xa6" : b.label;
    p_out += "<text class=\"label\" x=\"0\" y=\"" + std::to_string(l_y + 14) + "\">" + esc(l_label) +
             "</text>";
    double l_x = l_label_width;
    size_t l_total = 0;
    for (int p = 0; p < 3; ++p) {
      if (!b.parts[p]) continue;
      double l_w = static_cast<double>(b.parts[p]) * l_width / static_cast<double>(l_max);
      char l_rect[160];
      // A part is drawn at least 1 unit wide so that a small count stays visible: 1 of 1000 would
      // be 0.6. The position still moves on by the true width, so the next part covers the excess
      // and the bar keeps its scale.
      std::snprintf(l_rect, sizeof l_rect,
                    "<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\"/>", l_x, l_y,
                    std::max(l_w, 1.0), l_row - 4, p_colours[p]);
      p_out += l_rect;
      l_x += l_w;
      l_total += b.parts[p];
    }
    char l_text[96];
    std::snprintf(l_text, sizeof l_text, "<text x=\"%.1f\" y=\"%d\">%zu</text>\n", l_x + 6, l_y + 14,
                  l_total);
    p_out += l_text;
  }
  p_out += "</svg>\n";
}

}  // namespace

// Builds the page in memory and hands it to replace_with in one piece, whose result it returns. It
// reads the groups in the order they have and does not sort them, so the open table, the folded
// one and the chart all rely on m_groups being sorted by runs already.
std::string Triage::write_html(const std::string &p_path) const {
  bool l_passed = exit_status() == 0;
  std::string l_out;
  // Only an estimate that saves reallocations: 100 groups reserve 65536 + 60000 bytes, and the
  // string still grows beyond that if needed.
  l_out.reserve(64 * 1024 + m_groups.size() * 600);
  l_out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
           "Regression: " + std::string(l_passed ? "PASSED" : "FAILED") + ", " +
           std::to_string(m_runs.size()) + " runs</title>\n<style>" + kStyle +
           "</style></head><body>\n<h1>Regression roll-up</h1>\n";
  // Each alternative closes the class attribute and supplies the visible word, so colour and text
  // cannot disagree.
  l_out += std::string("<p><span class=\"verdict ") + (l_passed ? "passed\">PASSED" : "failed\">FAILED") +
           "</span></p>\n<table class=\"counts\"><tr>";
  std::vector<std::pair<const char *, size_t>> l_counts = {{"total", m_runs.size()},
                                                           {"passed", m_passed},
                                                           {"failed", m_failed},
                                                           {"not_finished", m_unfinished}};
  // The runs that did not report, when the regression said how many it has.
  if (m_expected) l_counts.emplace_back("not_reported", m_not_reported);
  l_counts.emplace_back("unreadable_files", m_unreadable);
  // The key goes unchanged into the id, while the visible name has spaces for underscores:
  // "not_finished" gives the id "count-not_finished" and the text "not finished". The total is
  // shown as "runs" but keeps the id "count-total".
  for (const auto &[l_key, l_count] : l_counts) {
    std::string l_name = l_key;
    std::replace(l_name.begin(), l_name.end(), '_', ' ');
    if (l_name == "total") l_name = "runs";
    l_out += "<td>" + l_name + ": <b class=\"count\" id=\"count-" + l_key + "\">" +
             std::to_string(l_count) + "</b></td>";
  }
  l_out += "</tr></table>\n";
  if (m_revisions.size() > 1) {
    l_out += "<p class=\"warning\">The runs come from " + std::to_string(m_revisions.size()) +
             " revisions:";
    for (const auto &[l_revision, l_count] : m_revisions)
      l_out += " <code>" + esc(l_revision) + "</code> (" + std::to_string(l_count) + ")";
    l_out += "</p>\n";
  } else if (m_revisions.size() == 1) {
    l_out += "<p>Revision <code>" + esc(m_revisions.begin()->first) + "</code></p>\n";
  }

  if (m_has_baseline) {
    l_out += "<h2>What changed since the baseline</h2>\n<p>Baseline <code>" +
             esc(m_options.baseline) + "</code>: <span class=\"new\">" + std::to_string(m_new) +
             " new</span>, <span class=\"known\">" + std::to_string(m_known_count) +
             " known</span>, <span class=\"gone\">" + std::to_string(m_gone.size()) +
             " gone</span></p>\n";
    if (m_new) {
      l_out += "<p>New:";
      for (size_t n = 0; n < m_groups.size(); ++n)
        if (m_groups[n].status == 1)
          l_out += " <a href=\"#sig-" + std::to_string(n + 1) + "\" class=\"mono\">" +
                   esc(or_dash(m_groups[n].sig.hash)) + "</a> (" +
                   std::to_string(m_groups[n].sig.runs) + ")";
      l_out += "</p>\n";
    }
    // Gone signatures have no entry among the groups, so they get a table of their own, without
    // ids to link to.
    if (!m_gone.empty()) {
      l_out += "<table class=\"gone-list\"><thead><tr><th>Runs before</th><th>Hash</th><th>Type</th>"
               "<th>Unit</th><th>Site</th><th>Example</th></tr></thead><tbody>\n";
      for (const SignatureInfo &s : m_gone)
        l_out += "<tr class=\"gone-sig\"><td class=\"n\">" + std::to_string(s.runs) +
                 "</td><td class=\"mono\">" + esc(or_dash(s.hash)) + "</td><td>" + esc(s.type) +
                 "</td><td>" + esc(or_dash(s.unit)) + "</td><td class=\"mono\">" +
                 esc(or_dash(s.site)) + "</td><td>" + esc(s.example.empty() ? s.text : s.example) +
                 "</td></tr>\n";
      l_out += "</tbody></table>\n";
    }
  }

  l_out += "<h2>Failing signatures, by number of runs</h2>\n";
  if (m_groups.empty()) l_out += "<p>None.</p>\n";
  // With 120 groups, 1 to 50 are open and the fold reads "70 more signatures (51 to 120)". With
  // none, no empty table is written.
  size_t l_open = std::min(m_groups.size(), kOpenSignatures);
  if (l_open) signature_rows(l_out, *this, 0, l_open);
  if (m_groups.size() > l_open) {
    l_out += "<details><summary>" + std::to_string(m_groups.size() - l_open) +
             " more signatures (" + std::to_string(l_open + 1) + " to " +
             std::to_string(m_groups.size()) + ")</summary>\n";
    signature_rows(l_out, *this, l_open, m_groups.size());
    l_out += "</details>\n";
  }

  if (!m_groups.empty()) {
    l_out += "<h2>Runs per signature</h2>\n";
    std::vector<Bar> l_bars;
    for (size_t n = 0; n < m_groups.size() && n < kChartBars; ++n)
      l_bars.push_back({or_dash(m_groups[n].sig.hash) + " " + m_groups[n].sig.type + " " +
                            or_dash(m_groups[n].sig.site),
                        {m_groups[n].sig.runs, 0, 0}});
    // bar_chart takes three colours, but these bars have only a first part, so the other two are
    // never drawn.
    const char *const l_colours[3] = {"#c62828", "#c62828", "#c62828"};
    bar_chart(l_out, l_bars, l_colours, "runs per signature");
    if (m_groups.size() > kChartBars)
      l_out += "<p>The first " + std::to_string(kChartBars) + " of " +
               std::to_string(m_groups.size()) + " signatures.</p>\n";
  }

  std::vector<TestResults> l_tests = per_test();
  if (!l_tests.empty()) {
    l_out += "<h2>Results per test</h2>\n<p>Passed <span style=\"color:#2e7d32\">&#9632;</span>, "
             "failed <span style=\"color:#c62828\">&#9632;</span>, not finished "
             "<span style=\"color:#757575\">&#9632;</span>; the tests with most failures first.</p>\n";
    std::vector<Bar> l_bars;
    for (const TestResults &t : l_tests)
      l_bars.push_back({t.suite + " " + t.test, {t.runs[0], t.runs[1], t.runs[2]}});
    // Unfinished runs weigh as much as failed ones: 1 failed and 2 unfinished come before 2
    // failed. Ties keep the order of per_test().
    std::stable_sort(l_bars.begin(), l_bars.end(), [](const Bar &a, const Bar &b) {
      return a.parts[1] + a.parts[2] > b.parts[1] + b.parts[2];
    });
    // Taken before the list is cut, because the sentence under the chart needs the full number of
    // tests.
    size_t l_all = l_bars.size();
    if (l_bars.size() > kChartBars) l_bars.resize(kChartBars);
    const char *const l_colours[3] = {"#2e7d32", "#c62828", "#757575"};
    bar_chart(l_out, l_bars, l_colours, "results per test");
    if (l_all > kChartBars)
      l_out += "<p>The first " + std::to_string(kChartBars) + " of " + std::to_string(l_all) +
               " tests.</p>\n";
  }

  if (m_unfinished) {
    l_out += "<h2>Did not finish</h2>\n<ul class=\"unfinished\">\n";
    size_t l_shown = 0;
    for (const TriageRun &r : m_runs) {
      if (r.status != TriageRun::kNotFinished) continue;
      // Finished runs are skipped before this count, so it numbers unfinished ones only. With 230
      // of them, 200 are listed, the next one ends the loop, and the line below says "and 30
      // more".
      if (l_shown++ == kUnfinishedShown) break;
      l_out += "<li><code>" + esc(*r.file) + "</code> (" + esc(*r.suite) + " " + esc(*r.test) +
               ")</li>\n";
    }
    l_out += "</ul>\n";
    if (m_unfinished > kUnfinishedShown)
      l_out += "<p>and " + std::to_string(m_unfinished - kUnfinishedShown) + " more.</p>\n";
  }
  l_out += "</body></html>\n";
  return replace_with(p_path, l_out);
}
