// Time texts: the time of the tag string, of %t and of the limit notices.
//
// Every text is made from the exact 64-bit tick count the host gives
// (host_time_ticks), never from the simulator's own time text, so every host
// prints the same bytes for the same run. By default the tag string shows the
// ticks; +mon_time switches it to a unit with a fixed number of decimals.
#ifndef KESTRANE_CORE_TIME_TEXT_H
#define KESTRANE_CORE_TIME_TEXT_H

#include <cstddef>
#include <cstdint>

// Room for any time text: 20 digits of ticks, up to 23 zeros of scaling, the
// point and the unit.
constexpr size_t kTimeTextSize = 64;

// The tick count now in decimal, in buf (kTimeTextSize bytes); gives buf.
const char *tick_text(char *buf);

// The time of the tag string at p_ticks, in buf (kTimeTextSize bytes): the
// ticks, or under +mon_time the time in its unit. Gives buf.
const char *tag_time_text_at(char *buf, uint64_t p_ticks);
// The same for the time now.
const char *tag_time_text(char *buf);

// Writes p_ticks of 10^p_precision seconds as a time in 10^p_unit seconds,
// rounded half up to p_digits decimals, followed by p_unit_name: 60000 ticks
// of 1 ps in ns with 3 decimals give "60.000ns". False (buf untouched) when
// the scaling lies beyond what a simulator can give.
bool format_time_in_unit(char *buf, uint64_t p_ticks, int p_precision, int p_unit,
                         int p_digits, const char *p_unit_name);

// A unit of +mon_time and its number of decimals.
struct TimeChoice {
  const char *name;  // "s", "ms", "us", "ns", "ps" or "fs"
  int power;         // of ten, in seconds
  int digits;        // 0 to 6
};

// Reads the value of +mon_time, "UNIT" or "UNIT,DIGITS"; false for anything
// else.
bool time_choice_parse(const char *p_value, TimeChoice *p_choice);
// Shows the tag string's time as p_choice says from now on, at the
// simulation's precision now.
void time_text_show(const TimeChoice &p_choice);

#endif
