/*
 * Links live message origins into a stack, whose innermost one is current.
 */
#include "core/origin.h"

namespace {

MessageOrigin *g_origin = nullptr;

}  // namespace

MessageOrigin::MessageOrigin(const char *p_instance, const char *p_file, int p_line)
    : instance(p_instance), file(p_file), line(p_file ? p_line : 0), before_(g_origin) {
  g_origin = this;
}

// Origins must end innermost first, or g_origin could point at a dead one.
MessageOrigin::~MessageOrigin() { g_origin = before_; }

const MessageOrigin *message_origin() { return g_origin; }
