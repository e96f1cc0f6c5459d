// Verilator's context, read through the layout of the installed verilated.h.
// Only inline members of VerilatedContext are used, which compile to plain
// reads; every name of the model is a weak reference, null when the model
// does not have it.
#include "hosts/dpi/dpi_verilated.h"

#include <cstdint>
#include <cstring>

#include <verilated.h>
#include <verilated_syms.h>

// Verilated::s_lastContextp, productVersion() and addExitCb(): the
// context made last (a --binary model makes one), the model's version and
// its exit callbacks.
extern VerilatedContext *kestrane_vlt_last_context __asm__("_ZN9Verilated14s_lastContextpE")
    __attribute__((weak));
extern const char *kestrane_vlt_version() __asm__("_ZN9Verilated14productVersionEv")
    __attribute__((weak));
extern void kestrane_vlt_add_exit_cb(void (*)(void *), void *) __asm__("_ZN9Verilated9addExitCbEPFvPvES0_")
    __attribute__((weak));
// VerilatedContext::scopeNameMap(), a member called with the context as its
// first argument: the scopes that the model registered, by name.
extern const VerilatedScopeNameMap *kestrane_vlt_scope_names(VerilatedContext *)
    __asm__("_ZN16VerilatedContext12scopeNameMapEv") __attribute__((weak));

namespace {

// The context's mark, which Verilator keeps as its last member: a context
// laid out otherwise than the installed verilated.h says has no mark there.
struct ContextMark : VerilatedContext {
  static constexpr auto kMember = &ContextMark::m_magic;
  static constexpr uint64_t kValue = ContextMark::MAGIC;
};

// The version is compared once; the context is looked up at each read.
const VerilatedContext *context() {
  static const bool s_same_version =
      &kestrane_vlt_version != nullptr && strcmp(kestrane_vlt_version(), VERILATOR_VERSION) == 0;
  if (!s_same_version || &kestrane_vlt_last_context == nullptr) return nullptr;
  const VerilatedContext *l_context = kestrane_vlt_last_context;
  if (!l_context || l_context->*ContextMark::kMember != ContextMark::kValue) return nullptr;
  return l_context;
}

}  // namespace

int vlt_error_count() {
  const VerilatedContext *l_context = context();
  return l_context ? l_context->errorCount() : -1;
}

bool vlt_got_error() {
  const VerilatedContext *l_context = context();
  return l_context && l_context->gotError();
}

bool vlt_at_error_limit() {
  const VerilatedContext *l_context = context();
  return l_context && l_context->errorCount() >= l_context->errorLimit();
}

const char *vlt_top_module() {
  static char s_name[256];
  const VerilatedContext *l_context = context();
  if (!l_context || &kestrane_vlt_scope_names == nullptr) return nullptr;
  const VerilatedScopeNameMap *l_scopes =
      kestrane_vlt_scope_names(const_cast<VerilatedContext *>(l_context));
  if (!l_scopes) return nullptr;
  s_name[0] = '\0';
  bool l_holds = false;
  for (const auto &l_scope : *l_scopes) {
    // "TOP.top.u_cpu": the model's root, then the top-level module.
    const char *l_name = l_scope.first;
    if (strncmp(l_name, "TOP.", 4) == 0) l_name += 4;
    size_t l_len = strcspn(l_name, ".");
    bool l_inner = l_name[l_len] == '.';
    if (l_len == 0 || l_len >= sizeof s_name) continue;
    if (!l_inner && strcmp(l_name, "kestrane_monitor_pkg") == 0) continue;
    if (s_name[0] && (l_holds || !l_inner)) continue;
    memcpy(s_name, l_name, l_len);
    s_name[l_len] = '\0';
    l_holds = l_inner;
  }
  return s_name[0] ? s_name : nullptr;
}

bool vlt_at_model_exit(void (*p_fn)(void *)) {
  if (&kestrane_vlt_add_exit_cb == nullptr) return false;
  kestrane_vlt_add_exit_cb(p_fn, nullptr);
  return true;
}
