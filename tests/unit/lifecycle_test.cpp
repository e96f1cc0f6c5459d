// The end-of-run phases: every function registered for a phase runs at the
// end of the run, however many there are, once each and in the order of
// registration; so does every function registered for a late result.
#include <gtest/gtest.h>

#include <string>

#include "core/lifecycle.h"
#include "host.h"
#include "support.h"

namespace {

std::string g_ran;

template <char C>
void note() {
  g_ran += C;
}

TEST(Lifecycle, EveryFunctionOfAPhaseRunsOnceInOrderHoweverMany) {
  g_ran.clear();
  void (*const l_fns[])() = {note<'a'>, note<'b'>, note<'c'>, note<'d'>, note<'e'>, note<'f'>,
                             note<'g'>, note<'h'>, note<'i'>, note<'j'>, note<'k'>, note<'l'>,
                             note<'m'>, note<'n'>, note<'o'>, note<'p'>, note<'q'>};
  for (auto l_fn : l_fns) EXPECT_TRUE(at_end_of_run(kEndRelease, l_fn));
  EXPECT_TRUE(at_end_of_run(kEndRelease, note<'a'>));  // again: still once
  EXPECT_TRUE(at_end_of_run(kEndReport, note<'r'>));   // an earlier phase runs first
  monitor_end_of_run();
  EXPECT_EQ(g_ran, "rabcdefghijklmnopq");
}

TEST(Lifecycle, EveryFunctionOfALateResultRuns) {
  g_ran.clear();
  void (*const l_fns[])() = {note<'a'>, note<'b'>, note<'c'>, note<'d'>, note<'e'>,
                             note<'f'>, note<'g'>, note<'h'>, note<'i'>, note<'j'>};
  for (auto l_fn : l_fns) EXPECT_TRUE(on_late_result(l_fn));
  on_late_result(note<'b'>);
  late_result_changed();
  EXPECT_EQ(g_ran, "abcdefghij");
}

TEST(Lifecycle, ARegistrationThatFindsNoMemoryFailsWithOneLine) {
  g_ran.clear();
  void (*const l_fns[])() = {note<'a'>, note<'b'>, note<'c'>, note<'d'>,
                             note<'e'>, note<'f'>, note<'g'>, note<'h'>};
  for (auto l_fn : l_fns) EXPECT_TRUE(at_end_of_run(kEndRelease, l_fn));
  host::alloc::arm(1, false);
  bool l_added = true;
  std::string l_out =
      support::output_of([&] { l_added = at_end_of_run(kEndRelease, note<'i'>); });
  host::alloc::disarm();
  EXPECT_FALSE(l_added);
  EXPECT_EQ(l_out, "ERROR(monitor): Not enough memory to keep work for the end of the run\n");
  monitor_end_of_run();
  EXPECT_EQ(g_ran, "abcdefgh");
}

}  // namespace
