// The list of entry points (kestrane/entry_points.def) against what the
// libraries export: its names are those of tests/exports.txt, its DPI-C
// functions those of tests/dpi/exports.txt, which the builds' symbols are
// checked against; and its rows with a field keep the order that copies of
// other builds read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened yields an empty list, not an error, so the comparison with a
// non-empty list of names then fails. A blank line in the file would count as a name and fail the
// comparison too.
std::vector<std::string> lines_of(const std::string &p_path) {
  std::ifstream l_in(p_path);
  std::vector<std::string> l_lines;
  for (std::string l_line; std::getline(l_in, l_line);) l_lines.push_back(l_line);
  return l_lines;
}

// Takes its argument by value and so sorts a copy. Only the list's side passes through here: the
// text files must already be in std::string order, or the comparison fails even with the right
// names.
std::vector<std::string> sorted(std::vector<std::string> p_names) {
  std::sort(p_names.begin(), p_names.end());
  return p_names;
}

TEST(EntryPoints, TheListNamesWhatTheLibrariesExport) {
  // CHECKTF supplies its own comma, so a row whose check is shared, local or absent adds just its
  // calltf. The four check macros stay defined after this test, and the last test relies on them
  // before it undefines them.
  const std::vector<std::string> l_exported = {
#define ENTRY_C(name, returns, parameters, arguments, unserved, family) #name,
#define CHECKTF(name) #name,
#define SHARED_CHECKTF(name)
#define LOCAL_CHECKTF(name)
#define NO_CHECKTF
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) checktf #calltf,
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) checktf #calltf, #sizetf,
#define ENTRY_OWN(name, family) #name,
#include "kestrane/entry_points.def"
  };
  // Vectors are compared, not sets, so a name that the list yields twice fails. A check function
  // used by several rows must therefore be spelled out by one of them only.
  EXPECT_EQ(sorted(l_exported), lines_of(KESTRANE_TESTS_DIR "/exports.txt"));

  const std::vector<std::string> l_dpi = {
#define DPI(prints, parameters, arguments) 1
#define NO_DPI 0
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) dpi ? "kestrane_" #stem : "",
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  dpi ? "kestrane_" #stem : "",
#define ENTRY_DPI_OWN(name) #name,
#include "kestrane/entry_points.def"
#undef DPI
#undef NO_DPI
  };
  std::vector<std::string> l_named;
  // The conditional in a row cannot leave out an initializer, so a row without DPI leaves an empty
  // string, which is dropped here.
  std::copy_if(l_dpi.begin(), l_dpi.end(), std::back_inserter(l_named),
               [](const std::string &p_name) { return !p_name.empty(); });
  EXPECT_EQ(sorted(l_named), lines_of(KESTRANE_TESTS_DIR "/dpi/exports.txt"));
}

TEST(EntryPoints, TheFieldsOfACopyKeepTheirOrder) {
  // Neither the sizetf of a function nor a shared or local check gives an entry here.
  const std::vector<std::string> l_fields = {
#define ENTRY_C(name, returns, parameters, arguments, unserved, family) #name,
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) checktf #calltf,
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) checktf #calltf,
#include "kestrane/entry_points.def"
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF
  };
  // The record as copies of earlier builds fill it: a new field comes after
  // these.
  const std::vector<std::string> l_known = {
      "cDomon", "ch_dispmon", "dispmon_parse", "monitor_nfmtargs", "monitor_checktf",
      "do_dispmon_mon", "do_writemon_mon", "check_num_dispmon_errors", "do_ch_dispmon",
      "parse_ch_dispmon", "check_mon", "enable_dispmon_finish", "dispmon_expect",
      "dispmon_expect_checktf", "do_dispmon_expect", "cDispmonEnabled", "ch_dispmon_scope",
      "do_ch_dispmon_scope", "dispmon_waive", "do_dispmon_waive", "dispmon_require",
      "do_dispmon_require", "cDispmonWanted", "dispmon_recorder", "do_dispmon_recorder",
      "do_dispmon_enabled", "cDispmonAt", "kestrane_enables_epoch", "kestrane_test_begin_in",
      "kestrane_test_end", "kestrane_on_test_limit", "kestrane_read_status",
      "do_kestrane_test_begin", "do_kestrane_test_end", "cDispmonWantedAt"};
  // This must stop the test on failure: the next line builds a range of l_known.size() entries,
  // which would run past the end of a shorter list.
  ASSERT_GE(l_fields.size(), l_known.size());
  // Only the leading entries are compared, so a row appended at the end passes, while one
  // inserted, removed or moved among the known ones fails.
  EXPECT_EQ(std::vector<std::string>(l_fields.begin(), l_fields.begin() + l_known.size()), l_known);
}

}  // namespace
