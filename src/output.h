// The line writer: tagged output under the line state, and the limits.
#ifndef KESTRANE_OUTPUT_H
#define KESTRANE_OUTPUT_H

// Writes one message of p_unit with the tag string of p_mon_type, counts it
// against the limits and checks them. p_output is cut in place at each newline.
void print_tagged_line(const char *p_prefix, const char *p_unit, char *p_output, int p_mon_type,
                       int p_add_newline);

#endif
