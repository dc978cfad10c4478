// The sort key: one fixed-size record per game of the sorted range, built from
// the game's header and texts alone. The keys of a range live in one array;
// key k belongs to game first + k.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t sort_text_size = 65;  // 63 text bytes at most, terminator, spare
inline constexpr int sort_round_count = 3;

// Packed to 2 so that the record is exactly 150 bytes with no gap: the keys are
// most of the sorter's memory, 150 bytes a game.
#pragma pack(push, 2)
struct sort_key {
  uint32_t number;                   // the game's number in the database
  char players[sort_text_size];      // players text, round group cut out, spaces tidied
  char source[sort_text_size];       // source text, round and bracketed groups cut out, tidied
  uint16_t white_len;                // position of the first "-" of the players text as read,
                                     // or its whole length when it has none
  uint16_t black_start;              // that position + 1, or 0 when there is no "-"
  uint16_t year;                     // 0 = unknown
  uint16_t move_count;               // header byte 12
  uint16_t eco;                      // ECO code A00 = 1 .. E99 = 500; 0 = none or start position
  uint16_t round[sort_round_count];  // round numbers in order of appearance; 0 = absent
};
#pragma pack(pop)

static_assert(sizeof(sort_key) == 150, "the sort record is 150 bytes");
static_assert(offsetof(sort_key, white_len) == 134);
static_assert(offsetof(sort_key, round) == 144);

// Key letters in the order of the usage text: White, Black, Source, Round,
// ECO, Year, Number of moves. A key list holds up to max_sort_keys of them,
// lower case, in priority order.
inline constexpr char sort_key_letters[] = "wbsreyn";
inline constexpr int max_sort_keys = 7;
static_assert(sizeof(sort_key_letters) - 1 == max_sort_keys);

struct sort_key_list {
  char letters[max_sort_keys + 1];  // NUL-terminated
  uint8_t used;                     // one bit per letter of sort_key_letters given by "-k"
};
