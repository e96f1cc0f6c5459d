// One monitor per process, as one copy sees it: the record it offers to other
// copies exists only once its bootstrap has run, and names its own entry
// points. Several copies in one simulator are run end to end.
#include <gtest/gtest.h>

#include <veriuser.h>

#include <cstring>
#include <string>

#include "core/serial.h"
#include "entry/copies.h"
#include "entry/entry.h"
#include "fake_services.h"
#include "support.h"

namespace {

TEST(Copies, RecordIsOfferedOnlyOnceBooted) {
  EXPECT_EQ(monitor_serving_copy(), nullptr);
  // Calls before the bootstrap look for a serving copy and, finding none,
  // are served here.
  support::start_quietly();
  support::call({});
  EXPECT_EQ(support::output_of([] { cDispmon("u", 0, "served here"); }), "0: u[tb]: served here\n");
  const monitor_copy *own = serving_entry_points();
  ASSERT_NE(own, nullptr);
  // Each entry point of the record runs under the monitor's lock.
  EXPECT_EQ(own->cDomon, &Serialized<entry::cDomon>::call);
  EXPECT_EQ(monitor_serving_copy(), nullptr);

  support::output_of([] { monitor_pli_boot(); });
  const monitor_copy *record = monitor_serving_copy();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->size, sizeof(monitor_copy));
  EXPECT_NE(record->file, nullptr);
  EXPECT_GT(strlen(record->file), 0u);
  EXPECT_EQ(record->cDomon, &Serialized<entry::cDomon>::call);
  EXPECT_EQ(record->ch_dispmon, &Serialized<entry::ch_dispmon>::call);
  EXPECT_EQ(record->do_dispmon_mon, &Serialized<entry::do_dispmon_mon>::call);
  EXPECT_EQ(record->check_mon, &Serialized<entry::check_mon>::call);
  EXPECT_EQ(record->kestrane_test_begin_in, &Serialized<entry::kestrane_test_begin_in>::call);
  // The enables epoch is read without the lock.
  EXPECT_EQ(record->kestrane_enables_epoch, &entry::kestrane_enables_epoch);
  EXPECT_EQ(serving_entry_points(), record);
}

TEST(Copies, BootingTheSameCopyAgainStillRegistersItsTasks) {
  std::string out = support::output_of([] {
    EXPECT_TRUE(monitor_claim_process());
    EXPECT_TRUE(monitor_claim_process());
  });
  EXPECT_EQ(out, "");
  s_tfcell *table = nullptr;
  out = support::output_of([&] { table = monitor_pli_boot(); });
  EXPECT_EQ(out, "*** Registering Kestrane monitor system tasks...\n");
  EXPECT_STREQ(table[0].tfname, "$dispmon");
}

// Calls that change something and come before any copy booted (a user's
// module loaded first) are held, and delivered in order by the copy that
// boots, after its boot line; a question in between is answered with 0.
TEST(Copies, CallsBeforeTheBootAreHeldAndDeliveredInOrder) {
  fake_services::set_tf_reachable(false);
  support::call({});
  std::string out = support::output_of([] {
    ch_dispmon("u", 10, 0);
    cWritemon("u", 30, "piece %d", 1);
    cDispmon("u", 30, ", piece %s", "two");
    dispmon_expect("u", 49, 1, "awaited");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ms.unit_tbl, nullptr);
  fake_services::set_tf_reachable(true);
  support::start_quietly();
  out = support::output_of([] { monitor_pli_boot(); });
  EXPECT_EQ(out,
            "*** Registering Kestrane monitor system tasks...\n"
            "0: disp[tb]: Unit \"u\" tag >= 10 value changed to 0\n"
            "0: u[tb]: piece 1, piece two\n");
  // The expectation was handed over too: the awaited error is taken.
  support::output_of([] { cDispmon("u", 49, "awaited"); });
  EXPECT_EQ(ms.global_errors, 0);
}

// A copy that was never booted and cannot reach the simulator's TF routines
// (the library linked by a user's module, with no monitor loaded) takes no
// call: a question says so in one line, the other calls are held, and none
// of them touches the monitor.
TEST(Copies, WithoutTfRoutinesNoCallIsTaken) {
  fake_services::set_tf_reachable(false);
  support::call({});
  std::string out = support::output_of([] {
    cDispmon("u", 49, "an error");
    cWritemon("u", 30, "a piece");
    EXPECT_EQ(cDispmonEnabled("u", 49), 0);
    EXPECT_EQ(ch_dispmon("u", 5, 1), 0);
    EXPECT_EQ(dispmon_parse("%d", 1, 1, "u"), nullptr);
  });
  EXPECT_EQ(out,
            "ERROR(monitor): a call reached libmonitor.so, but no Kestrane monitor is loaded: "
            "load monitor.vpi (vvp -M DIR -m monitor) or libmonitor.so through cadpli; the "
            "calls are ignored\n");
  EXPECT_EQ(ms.unit_tbl, nullptr);
  EXPECT_EQ(ms.global_errors, 0);
  EXPECT_EQ(monitor_serving_copy(), nullptr);
}

}  // namespace
