// Game ranges: the "-r x-y" argument of every program. A range is a first and
// a last game number, both inclusive; game numbers start at 1.
#pragma once

#include <cstdint>

struct log_sink;

// Last game of a range whose end is left open ("12-" or "-").
inline constexpr uint32_t range_open_end = 268435455;

// First game number of text "x-y": x when text begins with digits followed by
// "-" or the end; 1 when text begins with "-"; otherwise 0 (not a valid start).
uint32_t range_first(const char* text);

// Last game number of text "x-y": the number after the first "-" (the whole
// text when there is no "-") when nothing follows its digits; range_open_end
// when that part is empty; otherwise 0 (not a valid end, also for a second "-").
uint32_t range_last(const char* text);

// Reads text as a range into first and last. Returns 0 on success; prints
// "invalid range" on sink and returns 1 (the program's exit status) when the
// start or end is not valid or the start is after the end. first and last are
// changed only on success.
int range_parse(log_sink& sink, const char* text, uint32_t* first, uint32_t* last);

// Limits a range to a database of count games: last = min(last, count), then
// first = min(first, last). Returns the number of games left in the range,
// 0 for an empty database (first and last are then both 0).
uint32_t range_clamp(uint32_t* first, uint32_t* last, uint32_t count);
