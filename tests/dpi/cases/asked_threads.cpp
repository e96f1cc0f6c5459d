// The macros' question and send from threads of the testbench's own C++ code:
// a thread without a DPI scope (Verilator says so, once per call) keeps no
// answer under a scope rule, and threads that take the top's scope ask and
// send at once, each with its own answers and slots.
#include <svdpi.h>

#include <string>
#include <thread>
#include <vector>

extern "C" int kestrane_dispmon_ask(const char *unit, int tag);
extern "C" void kestrane_dispmon_asked(const char *file, int line, int answer, const char *msg);

// The scope of an instance: Verilator 5.006 names it "TOP.top.u_core",
// later versions (5.030 on) "top.u_core".
static svScope scope_named(const char *p_name) {
  svScope l_scope = svGetScopeFromName((std::string("TOP.") + p_name).c_str());
  return l_scope ? l_scope : svGetScopeFromName(p_name);
}

// On a thread of its own, asks without a scope, then in the scope named
// p_scope: the two answers as two digits, 1 where the message is wanted.
extern "C" int tb_wanted_on_a_thread(const char *p_scope, const char *unit, int tag) {
  std::string l_unit(unit);
  svScope l_scope = scope_named(p_scope);
  int l_answers = 0;
  std::thread l_thread([&] {
    int l_without = kestrane_dispmon_ask(l_unit.c_str(), tag) != 0;
    svSetScope(l_scope);
    int l_within = kestrane_dispmon_ask(l_unit.c_str(), tag) != 0;
    l_answers = 10 * l_without + l_within;
  });
  l_thread.join();
  return l_answers;
}

// p_threads threads at once, in the top's scope, each p_each times: a shown
// message of "busy" through its answer, and a question whose tag is off.
extern "C" void tb_send_from_threads(int p_threads, int p_each) {
  std::vector<std::thread> l_threads;
  svScope l_top = scope_named("top");
  for (int t = 0; t < p_threads; ++t) {
    l_threads.emplace_back([p_each, l_top] {
      svSetScope(l_top);
      for (int i = 0; i < p_each; ++i) {
        if (int l_answer = kestrane_dispmon_ask("busy", 30)) {
          kestrane_dispmon_asked("asked_threads.cpp", 40, l_answer, "from a thread");
        }
        if (int l_answer = kestrane_dispmon_ask("busy", 5)) {
          kestrane_dispmon_asked("asked_threads.cpp", 43, l_answer, "debug from a thread");
        }
      }
    });
  }
  for (std::thread &t : l_threads) t.join();
}
