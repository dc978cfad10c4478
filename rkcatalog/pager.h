// The pause of the listing on a terminal.
#pragma once

#include <cstdio>

struct log_sink;

// Lines listed between two prompts.
inline constexpr int pager_lines = 20;

// Prints "[Hit <CR> to continue, or Q<CR> to quit]" (no newline) on sink and reads the
// user's line from in, up to and including its line feed. Returns 1 when the
// listing is to stop: the last character before the line feed is Q or q, or
// the input ended before a line feed (nobody is left to answer). Returns 0 to
// go on (any other line, an empty one included).
int pager_prompt(log_sink& sink, std::FILE* in);
