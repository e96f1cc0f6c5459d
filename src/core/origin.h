// The origin a caller gives a message (cDispmonAt) in place of the current
// task call's: the instance's full name, shown whole in the brackets and
// matched by scope patterns and waivers, and the source location that
// +mon_where, the JSON record and the signature name.
#ifndef KESTRANE_CORE_ORIGIN_H
#define KESTRANE_CORE_ORIGIN_H

// Gives the message printed during its lifetime the origin p_instance (NULL:
// the current task call's instance), p_file and p_line (NULL: no location).
// The texts are the caller's and must outlive it.
class MessageOrigin {
 public:
  MessageOrigin(const char *p_instance, const char *p_file, int p_line);
  ~MessageOrigin();
  MessageOrigin(const MessageOrigin &) = delete;
  MessageOrigin &operator=(const MessageOrigin &) = delete;

  const char *instance;
  const char *file;
  int line;

 private:
  MessageOrigin *before_;
};

// The origin given to the message being printed, or NULL.
const MessageOrigin *message_origin();

#endif
