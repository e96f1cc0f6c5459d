// The testbench's own C++ code, with work to do when the process exits: the
// destructor of a static object, a handler that it registers with atexit when
// the model is loaded, and a destructor function. Each prints what it did.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void at_exit();

struct Notes {
  std::vector<std::string> kept;
  Notes() { std::atexit(at_exit); }
  ~Notes() {
    std::printf("testbench static object: %zu notes kept\n", kept.size());
    for (const std::string &note : kept) std::printf("  %s\n", note.c_str());
  }
} g_notes;

void at_exit() { std::printf("testbench exit handler\n"); }

__attribute__((destructor)) void at_unload() { std::printf("testbench destructor function\n"); }

}  // namespace

extern "C" void tb_keep(const char *note) { g_notes.kept.emplace_back(note); }
