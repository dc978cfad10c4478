// The steps and lines along which a piece attacks a square, with their square
// sets per square, as the check tests look outwards from a king's square
// (legality.cpp counting the attacks, king_guard.cpp judging a move without
// playing it).
#pragma once

#include "rkbase/chess/rays.h"

namespace attack_lines {

inline constexpr board_step knight_jumps[] = {{-2, -1}, {-2, +1}, {+2, -1}, {+2, +1},
                                              {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}};
inline constexpr board_step king_steps[] = {{-1, -1}, {-1, 0},  {-1, +1}, {0, -1},
                                            {0, +1},  {+1, -1}, {+1, 0},  {+1, +1}};
inline constexpr board_step straight_lines[] = {{-1, 0}, {0, -1}, {+1, 0}, {0, +1}};
inline constexpr board_step diagonal_lines[] = {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}};

inline constexpr step_masks knight_masks = make_step_masks(knight_jumps);
inline constexpr step_masks king_masks = make_step_masks(king_steps);
inline constexpr ray_masks straight_masks = make_ray_masks(straight_lines);
inline constexpr ray_masks diagonal_masks = make_ray_masks(diagonal_lines);

}  // namespace attack_lines
