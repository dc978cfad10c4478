// The lines open during a walk with variations, for a search that keeps a
// value per line: the value after the line's last move (now) and before it
// (before), where a variation on that move starts.
#pragma once

#include <vector>

// Follows a variation's start (ply -1: a line begins from the state before
// the current line's last move) and end (ply -2: the line is closed). Returns
// true for those two events, which the caller's walk step then ends with;
// false for a move, which the caller applies to open_lines.back().
// REQUIRES: Line has members now and before of one type; open_lines holds the
// main line's entry (and every open variation's) when a move comes.
template <class Line>
bool follow_line_event(std::vector<Line>& open_lines, int ply) {
  if (ply == -1) {
    open_lines.push_back({open_lines.back().before, open_lines.back().before});
    return true;
  }
  if (ply == -2) {
    open_lines.pop_back();
    return true;
  }
  return false;
}
