// Where a message comes from: the source location of the $dispmon or
// $writemon call whose message is being printed, and the +mon_where option.
//
// A task call marks the span in which its message is printed
// (TaskMessageScope). Inside it the location is asked of the simulator only when
// something will show or record it, and at most once. A message printed
// outside such a span (a direct call from C, one of the library's own
// notices) has no location.
#ifndef KESTRANE_CORE_WHERE_H
#define KESTRANE_CORE_WHERE_H

// Marks, for its lifetime, that the message being printed comes from the
// current $dispmon or $writemon call.
class TaskMessageScope {
 public:
  TaskMessageScope();
  ~TaskMessageScope();
  TaskMessageScope(const TaskMessageScope &) = delete;
  TaskMessageScope &operator=(const TaskMessageScope &) = delete;
};

// The file of the call whose message is being printed, with its line in
// *p_line; NULL (and *p_line 0) when the message has no location. The text
// lasts until the TaskMessageScope ends.
const char *message_location(int *p_line);

// Whether +mon_where is on: the tag string of a task's message ends with
// "FILE:LINE: " of the call.
bool where_in_tag_string();

// Turns +mon_where on.
void where_show_in_tag_string();

#endif
