// Reports of the compile-time checks: errors of the unit "disp" (tag 49),
// filtered, printed and counted like any other message. The first report
// builds the unit table, as the first message does.
#ifndef KESTRANE_CORE_CHECK_REPORT_H
#define KESTRANE_CORE_CHECK_REPORT_H

#include <veriuser.h>

#include "core/callsite.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/startup.h"
#include "hosts/host_services.h"

// The text of a check report, built piece by piece. Each simulator text is
// copied in as soon as it is read, before the next TF call can replace it.
class Report {
 public:
  Report() : text_(RStr_new(256)) {}
  ~Report() { RStr_delete(text_); }
  Report(const Report &) = delete;
  Report &operator=(const Report &) = delete;

  Report &add(const char *p_text) {
    if (ok_ && p_text) ok_ = expanding_strcat(text_, p_text) != nullptr;
    return *this;
  }
  // The format text of a $dispmon or $writemon call (argument 3).
  Report &add_format_text() {
    return add(tf_nump() >= 3 ? tf_getcstringp(3) : nullptr);
  }
  // The instance name, then " at FILE:LINE" of the call when the simulator
  // gives its location.
  Report &add_instance() {
    const char *l_name = current_instance_name();
    add(l_name ? l_name : kNoInstance);
    int l_line = 0;
    const char *l_file = host_call_file(&l_line);
    if (!l_file) return *this;
    char l_num[kU64TextSize + 1] = ":";
    write_u64(l_num + 1, static_cast<uint64_t>(l_line));
    return add(" at ").add(l_file).add(l_num);
  }
  // Sends the report, a usage error of kind p_kind (a literal phrase);
  // nothing is sent after a failure that was reported.
  void send(const char *p_kind) {
    if (!ok_) return;
    ensure_unit_table();
    own_report(kTagError, p_kind, "%s", text_->str ? text_->str : "");
  }

 private:
  RStr *text_;
  bool ok_ = true;
};

#endif
