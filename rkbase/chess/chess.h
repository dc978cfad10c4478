// The chess rules in one include: board, current position, move generation,
// making moves, check tests, SAN writing and parsing, coordinate moves.
#pragma once

#include "rkbase/chess/coord_parse.h"
#include "rkbase/chess/legality.h"
#include "rkbase/chess/make_move.h"
#include "rkbase/chess/move_text.h"
#include "rkbase/chess/movegen.h"
#include "rkbase/chess/position.h"
#include "rkbase/chess/san_grammar.h"
#include "rkbase/chess/san_parse.h"
#include "rkbase/chess/san_write.h"
#include "rkbase/runtime/board.h"
