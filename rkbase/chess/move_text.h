// Move numbers and plain coordinate moves as text.
#pragma once

// "%d%s " with the move number (ply + 1) / 2 and "." for an odd ply (White)
// or "..." for an even ply (Black): ply 1 gives "1. ", ply 2 "1... ".
// Returns a static buffer that the next call overwrites.
const char* move_number_text(int ply);

// From and to square as file letter and rank digit (e2e4), and "=" with the
// letter of the promotion type when it is not 0 (e7e8=Q).
// Returns a static buffer that the next call overwrites.
const char* coord_text(int from, int to, int promotion);
