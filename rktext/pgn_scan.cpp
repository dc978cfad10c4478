#include "rktext/pgn_scan.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "rkbase/chess/coord_parse.h"
#include "rkbase/runtime/strings.h"

namespace {

constexpr int piece_size = 1024;  // bytes asked of the stream per read
constexpr int buffer_size = pgn_scan_buffer_size;
// Room for a whole window from the token start, one character to tell whether
// the input goes on behind it, and a fresh piece (plus a carriage return held
// back from the piece before).
static_assert(buffer_size >= pgn_token_limit + 1 + piece_size + 1);

// Stops the scanner: no more input is read, and the characters not yet
// scanned are dropped, so that no token is made after the failure.
void stop(pgn_scanner& s, int code) {
  s.failure = code;
  s.input_done = true;
  s.end = s.pos;
}

// Appends one piece of the input to the buffer, dropping the carriage return
// of every CR LF pair, also when the pair is split between two pieces. A
// failing read stops the scanner.
void read_piece(pgn_scanner& s) {
  // A piece of the source's bytes is read where it stands; one of the
  // stream is read into read_space.
  unsigned char read_space[piece_size];
  const unsigned char* raw = read_space;
  std::size_t n = 0;
  if (s.source_left > 0) {
    n = s.source_left < piece_size ? s.source_left : piece_size;
    raw = reinterpret_cast<const unsigned char*>(s.source_text);
    s.source_text += n;
    s.source_left -= n;
  } else if (s.input != nullptr) {
    n = std::fread(read_space, 1, piece_size, s.input);
    if (n < piece_size && std::ferror(s.input)) {
      stop(s, tok_read_error);
      return;
    }
  }
  std::size_t i = 0;
  if (!s.mark_checked) {
    s.mark_checked = true;
    if (n >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF) i = 3;
  }
  // The buffer and its end are worked on in locals: a byte written through
  // the buffer could otherwise be taken to change the scanner's fields.
  unsigned char* const buffer = s.buffer;
  int end = s.end;
  if (s.held_cr) {
    s.held_cr = false;
    if (n == 0 || raw[0] != '\n') buffer[end++] = '\r';
  }
  // The text between carriage returns is copied in runs.
  while (i < n) {
    const void* cr = std::memchr(raw + i, '\r', n - i);
    const std::size_t stop =
        cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - raw) : n;
    std::memcpy(buffer + end, raw + i, stop - i);
    end += static_cast<int>(stop - i);
    i = stop;
    if (i == n) break;
    if (i + 1 == n)
      s.held_cr = true;
    else if (raw[i + 1] != '\n')
      buffer[end++] = '\r';
    ++i;
  }
  s.end = end;
  if (n == 0) s.input_done = true;
}

void release_grown_buffer(pgn_scanner& s) {
  if (s.buffer != s.fixed_buffer) std::free(s.buffer);
  s.buffer = s.fixed_buffer;
  s.capacity = buffer_size;
}

// Largest buffer: a comment longer than this stops the scanner.
constexpr int max_capacity = 1 << 30;

// Doubles the buffer. false when memory is short or the buffer is at its
// largest (the buffer is unchanged).
bool grow_buffer(pgn_scanner& s) {
  if (s.capacity > max_capacity / 2) return false;
  auto* bigger = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(s.capacity) * 2));
  if (bigger == nullptr) return false;
  std::memcpy(bigger, s.buffer, static_cast<std::size_t>(s.end));
  if (s.buffer != s.fixed_buffer) std::free(s.buffer);
  s.buffer = bigger;
  s.capacity *= 2;
  return true;
}

// fill's reading part, out of line: most calls find the characters there.
void fill_more(pgn_scanner& s, int want) {
  while (s.end - s.pos < want && !s.input_done) {
    if (s.capacity - s.end < piece_size + 1) {
      std::memmove(s.buffer, s.buffer + s.pos, static_cast<std::size_t>(s.end - s.pos));
      s.end -= s.pos;
      s.consumed += s.pos;
      s.pos = 0;
      if (s.capacity - s.end < piece_size + 1 && !grow_buffer(s)) {
        stop(s, tok_too_long);
        return;
      }
    }
    read_piece(s);
  }
}

// Makes at least want characters from pos available, or all that are left.
// More than a window is asked for only by a long comment; the buffer grows
// for it, and when it cannot the scanner stops as for a token too long.
inline void fill(pgn_scanner& s, int want) {
  if (s.end - s.pos < want && !s.input_done) fill_more(s, want);
}

// Character i from pos, or -1 at the end of the input.
int peek(pgn_scanner& s, int i) {
  fill(s, i + 1);
  return s.pos + i < s.end ? s.buffer[s.pos + i] : -1;
}

// The text a token may be taken from: at most pgn_token_limit characters
// from its start. A pattern that asks for a character behind the window while
// the input goes on sets overflow: its candidate is too long to be held; one
// that asks for a character behind the end of the input sets the scanner's
// end_seen.
struct window {
  const unsigned char* text;
  int size;
  bool more;
  bool overflow;
  bool line_start;  // the window begins a line
  bool* end_seen;

  int at(int i) {
    if (i < size) return text[i];
    if (more)
      overflow = true;
    else
      *end_seen = true;
    return -1;
  }
};

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_blank(int c) { return c == ' ' || c == '\t'; }
constexpr bool is_name_char(int c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Where the first c from place from on stands in the window, as a loop of
// w.at would find it: -1 when a NUL comes first, or when the window ends
// first (then with overflow set as w.at sets it).
int find_in_window(window& w, int from, unsigned char c) {
  if (from >= w.size) {
    w.at(from);
    return -1;
  }
  const std::size_t n = static_cast<std::size_t>(w.size - from);
  const auto* hit = static_cast<const unsigned char*>(std::memchr(w.text + from, c, n));
  const std::size_t before = hit != nullptr ? static_cast<std::size_t>(hit - (w.text + from)) : n;
  if (std::memchr(w.text + from, 0, before) != nullptr) return -1;
  if (hit == nullptr) {
    w.at(w.size);
    return -1;
  }
  return static_cast<int>(hit - w.text);
}

// "[", a name of letters, digits or underscores, one space, then the rest of
// the line holding at least one "]"; only at the beginning of a line, and only
// when a line feed follows (it is left for the next token).
int match_tag_line(window& w, int* code) {
  if (!w.line_start || w.at(0) != '[') return 0;
  int i = 1;
  while (is_name_char(w.at(i))) ++i;
  if (i == 1 || w.at(i) != ' ') return 0;
  std::string_view name(reinterpret_cast<const char*>(w.text) + 1, static_cast<std::size_t>(i - 1));
  ++i;
  // The rest of the line up to its line feed, which must lie in the window;
  // a NUL before it, or the end of the input, fails the match.
  const int lf = find_in_window(w, i, '\n');
  if (lf < 0) return 0;
  const std::size_t rest = static_cast<std::size_t>(lf - i);
  if (std::memchr(w.text + i, ']', rest) == nullptr) return 0;
  *code = tok_tag_other;
  for (std::size_t k = 0; k < pgn_tag_names.size(); ++k)
    if (pgn_tag_names[k] == name) {
      *code = tok_tag_first + static_cast<int>(k);
      break;
    }
  return lf;
}

// Digits, blanks, an optional full stop.
int match_white_number(window& w, int*) {
  int i = 0;
  while (is_digit(w.at(i))) ++i;
  if (i == 0) return 0;
  while (is_blank(w.at(i))) ++i;
  if (w.at(i) == '.') ++i;
  return i;
}

// Digits, blanks, a full stop, blanks, then pairs of full stops.
int match_black_number(window& w, int*) {
  int i = 0;
  while (is_digit(w.at(i))) ++i;
  if (i == 0) return 0;
  while (is_blank(w.at(i))) ++i;
  if (w.at(i) != '.') return 0;
  ++i;
  while (is_blank(w.at(i))) ++i;
  int stops = 0;
  while (w.at(i + stops) == '.') ++stops;
  if (stops < 2) return 0;
  return i + stops / 2 * 2;
}

int match_nag(window& w, int*) {
  if (w.at(0) != '$') return 0;
  int i = 1;
  while (is_digit(w.at(i))) ++i;
  return i > 1 ? i : 0;
}

// "{", anything but "}" (line feeds and "{" included, NUL not), "}".
int match_comment(window& w, int*) {
  if (w.at(0) != '{') return 0;
  const int close = find_in_window(w, 1, '}');
  return close < 0 ? 0 : close + 1;
}

// Two squares and a promotion letter (coord_parse.h).
int match_coord_move(window& w, int*) { return coord_move_length(w.text, w.size); }

int match_literal(window& w, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (w.at(static_cast<int>(i)) != static_cast<unsigned char>(text[i])) return 0;
  return static_cast<int>(text.size());
}

// One row of the token table: a matcher function, the patterns of a move
// shape (san_grammar.h), or up to four literal texts; a row's token is the
// longest text one of them covers. A matcher function's row names the
// characters its tokens can begin with. A lenient row makes tokens only for
// the lenient reading.
enum class row_kind { function, move, literals };
struct token_row {
  int code = 0;
  row_kind kind = row_kind::literals;
  int (*match)(window&, int*) = nullptr;
  std::array<std::string_view, 4> texts = {};
  const char* first_chars = nullptr;  // function rows only
  bool lenient = false;
};

// The rows before and after the moves. When several rows match at one place
// the longest match wins, and between matches of equal length the earlier row.
constexpr token_row rows_before_moves[] = {
    {tok_tag_first, row_kind::function, match_tag_line, {}, "["},
    {tok_white_number, row_kind::function, match_white_number, {}, "0123456789"},
    {tok_black_number, row_kind::function, match_black_number, {}, "0123456789"},
};
constexpr token_row rows_after_moves[] = {
    {tok_check, row_kind::literals, nullptr, {"+"}},
    {tok_mate, row_kind::literals, nullptr, {"#"}},
    {tok_good, row_kind::literals, nullptr, {"!"}},
    {tok_mistake, row_kind::literals, nullptr, {"?"}},
    {tok_interesting, row_kind::literals, nullptr, {"!?"}},
    {tok_dubious, row_kind::literals, nullptr, {"?!"}},
    {tok_brilliant, row_kind::literals, nullptr, {"!!"}},
    {tok_blunder, row_kind::literals, nullptr, {"??"}},
    {tok_nag, row_kind::function, match_nag, {}, "$"},
    {tok_white_wins, row_kind::literals, nullptr, {"1-0", "1:0"}},
    {tok_black_wins, row_kind::literals, nullptr, {"0-1", "0:1"}},
    {tok_result_unknown, row_kind::literals, nullptr, {"*"}},
    {tok_draw, row_kind::literals, nullptr, {"1/2", "1/2-1/2", "1/2:1/2", "draw"}},
    {tok_comment, row_kind::function, match_comment, {}, "{"},
    {tok_variation_start, row_kind::literals, nullptr, {"("}},
    {tok_variation_end, row_kind::literals, nullptr, {")"}},
};
// No strict token is as long as these at their place: "e2e4" is the move "e2"
// and then "e4", "--" two stray characters, "Z0" a stray "Z" and a number.
constexpr token_row rows_lenient[] = {
    {tok_coord_move, row_kind::function, match_coord_move, {}, "abcdefgh", true},
    {tok_null_move, row_kind::literals, nullptr, {"--", "Z0"}, nullptr, true},
};

constexpr int row_count = static_cast<int>(std::size(rows_before_moves) + shape_count +
                                           std::size(rows_after_moves) + std::size(rows_lenient));

// The token table: one row per move shape, in shape order, between the others.
constexpr std::array<token_row, row_count> make_token_rows() {
  std::array<token_row, row_count> rows{};
  int r = 0;
  for (const token_row& row : rows_before_moves) rows[r++] = row;
  for (const san_shape_patterns& s : san_shapes) {
    token_row& row = rows[r++];
    row.code = san_token(s.shape);
    row.kind = row_kind::move;
    for (std::size_t i = 0; i < s.patterns.size(); ++i) row.texts[i] = s.patterns[i];
  }
  for (const token_row& row : rows_after_moves) rows[r++] = row;
  for (const token_row& row : rows_lenient) rows[r++] = row;
  return rows;
}
constexpr std::array<token_row, row_count> token_rows = make_token_rows();

// Whether character c fits place i of a row's text.
constexpr bool text_char_fits(const token_row& row, std::string_view text, std::size_t i, int c) {
  if (row.kind == row_kind::move) return san_letter_fits(text[i], c, san_dialect_pgn);
  return static_cast<unsigned char>(text[i]) == c;
}

// Whether a token of the row can begin with character c. Every matcher looks
// at the first character before anything else and fails on one that does not
// fit, so a row that cannot begin with it need not be tried.
constexpr bool row_may_start(const token_row& row, int c) {
  if (row.kind == row_kind::function) {
    for (const char* p = row.first_chars; *p != '\0'; ++p)
      if (static_cast<unsigned char>(*p) == c) return true;
    return false;
  }
  for (const std::string_view& text : row.texts) {
    if (text.empty()) break;
    if (text_char_fits(row, text, 0, c)) return true;
  }
  return false;
}

// Whether a token of the row can have character c in its second place (-1:
// the input ends after the first). A matcher function's row and a row with a
// one-character text are always tried; move shapes and literal texts fail at
// once on a second character that does not fit (a "=" that may be left out
// never stands in the first two places, as checked below).
constexpr bool row_may_continue(const token_row& row, int c) {
  if (row.kind == row_kind::function) return true;
  for (const std::string_view& text : row.texts) {
    if (text.empty()) break;
    if (text.size() < 2) return true;
    if (text_char_fits(row, text, 1, c)) return true;
  }
  return false;
}

constexpr bool no_sign_in_first_two_places() {
  for (const san_shape_patterns& s : san_shapes)
    for (const std::string_view& pattern : s.patterns)
      if (pattern.substr(0, 2).find('=') != std::string_view::npos) return false;
  return true;
}
static_assert(no_sign_in_first_two_places());

static_assert(row_count <= 64);

// For every character, the rows a token beginning with it can match, one bit
// per row in table order. Only those are tried: a token is looked for at every
// word of the input.
constexpr std::array<uint64_t, 256> make_rows_by_first_char() {
  std::array<uint64_t, 256> rows{};
  for (int c = 1; c < 256; ++c)
    for (int r = 0; r < row_count; ++r)
      if (row_may_start(token_rows[r], c)) rows[c] |= uint64_t{1} << r;
  return rows;
}
constexpr std::array<uint64_t, 256> rows_by_first_char = make_rows_by_first_char();
static_assert(rows_by_first_char['e'] != 0 && rows_by_first_char[0] == 0);

// The same for the second character: entry c + 1 for character c, entry 0 for
// an input that ends after the first.
constexpr std::array<uint64_t, 257> make_rows_by_second_char() {
  std::array<uint64_t, 257> rows{};
  for (int c = -1; c < 256; ++c)
    for (int r = 0; r < row_count; ++r)
      if (row_may_continue(token_rows[r], c)) rows[c + 1] |= uint64_t{1} << r;
  return rows;
}
constexpr std::array<uint64_t, 257> rows_by_second_char = make_rows_by_second_char();

// The longest text of the row that fits, with match as the test of one text.
template <typename text_match>
int longest_text(const token_row& row, text_match match) {
  int best = 0;
  for (const std::string_view& text : row.texts) {
    if (text.empty()) break;
    const int n = match(text);
    if (n > best) best = n;
  }
  return best;
}

int match_row(const token_row& row, window& w, int* code) {
  *code = row.code;
  // A move pattern or literal text is far shorter than the window, so it
  // never asks beyond it.
  switch (row.kind) {
    case row_kind::move:
      return longest_text(row, [&w](std::string_view text) {
        return san_pattern_length(text, w.text, w.size, san_dialect_pgn);
      });
    case row_kind::literals:
      return longest_text(row, [&w](std::string_view text) { return match_literal(w, text); });
    default:
      return row.match(w, code);
  }
}

// What the rows make of the window: the longest token (0 and length 0 when
// none fits) and, reading strictly, the longest token of the lenient rows.
struct token_match {
  int16_t best_code = 0;
  int16_t best_length = 0;
  int16_t lenient_code = 0;
  int16_t lenient_length = 0;
};
static_assert(pgn_token_limit <= INT16_MAX && tok_read_error <= INT16_MAX);

// Tries the candidate rows (one bit per row of token_rows) at the window.
token_match match_rows(uint64_t candidates, window& w, bool lenient) {
  token_match m;
  for (uint64_t rows = candidates; rows != 0; rows &= rows - 1) {
    const token_row& row = token_rows[std::countr_zero(rows)];
    int code = 0;
    const int n = match_row(row, w, &code);
    if (row.lenient && !lenient) {
      if (n > m.lenient_length) {
        m.lenient_length = static_cast<int16_t>(n);
        m.lenient_code = static_cast<int16_t>(code);
      }
      continue;
    }
    if (n > m.best_length) {
      m.best_length = static_cast<int16_t>(n);
      m.best_code = static_cast<int16_t>(code);
    }
  }
  return m;
}

// The rows that may look at more than the first near_chars characters of the
// window: the matcher functions, except the coordinate move's, which looks at
// five at most. Move patterns and literal texts are no longer than near_chars.
constexpr int near_chars = 8;
constexpr uint64_t make_rows_reading_far() {
  uint64_t rows = 0;
  for (int r = 0; r < row_count; ++r) {
    const token_row& row = token_rows[r];
    if (row.kind == row_kind::function && row.code != tok_coord_move) rows |= uint64_t{1} << r;
    for (const std::string_view& text : row.texts)
      if (text.size() > near_chars) rows |= uint64_t{1} << r;
  }
  return rows;
}
constexpr uint64_t rows_reading_far = make_rows_reading_far();
static_assert((rows_reading_far & rows_by_first_char['N']) == 0 &&
              (rows_reading_far & rows_by_first_char['e']) == 0);

// Whether character c can stand in a token of the near rows after its first
// place: letters, digits and the marks of the results, castling, promotions
// and move comments. A near row meets a character that is not one of these
// in a later place at most as the end of its token, so the characters behind
// it never change what the rows make of the window.
constexpr bool is_near_token_char(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
         c == '/' || c == ':' || c == '=' || c == '!' || c == '?';
}
constexpr bool near_texts_use_token_chars() {
  for (const token_row& row : token_rows) {
    if (row.kind == row_kind::function) continue;
    for (const std::string_view& text : row.texts)
      for (std::size_t i = 1; i < text.size(); ++i)
        if (!is_near_token_char(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}
// Move pattern letters (f r p x) stand for letters and digits only, and the
// coordinate move reads squares and a promotion letter.
static_assert(near_texts_use_token_chars());

// The tokens the near rows made of the texts seen last: the same few moves
// come again and again, and trying every shape's patterns on each costs more
// than a look here. An entry holds the window's first near_chars characters
// up to the first after the first place that is not a token character (zeros
// behind them) and their count, which together decide what those rows make
// of it: a row meets such a character as it meets the end of the input. The
// rows tried follow from the first two characters.
// The cache is the scanner's own (pgn_scanner::near_cache), emptied at every
// start, since the lenient reading changes the results.
using near_entry = pgn_near_entry;
static_assert(sizeof(near_entry) == 16 && near_chars <= INT8_MAX);
constexpr int near_cache_bits = pgn_near_cache_bits;

// match_rows for candidates outside rows_reading_far, through s's cache.
token_match match_near_rows(pgn_scanner& s, uint64_t candidates, window& w) {
  int size = w.size < near_chars ? w.size : near_chars;
  uint64_t text = 0;
  for (int i = 0; i < size; ++i) {
    if (i > 0 && !is_near_token_char(w.text[i])) {
      size = i;
      break;
    }
    text |= uint64_t{w.text[i]} << (8 * i);
  }
  const uint64_t hash = (text + static_cast<uint64_t>(size)) * 0x9E3779B97F4A7C15u;
  near_entry& e = s.near_cache[static_cast<std::size_t>(hash >> (64 - near_cache_bits))];
  if (e.size == size && e.text == text)
    return token_match{e.best_code, e.best_length, e.lenient_code, e.lenient_length};
  // A near row's token is no longer than near_chars.
  const token_match m = match_rows(candidates, w, s.reading_leniently);
  e = near_entry{text,
                 m.best_code,
                 static_cast<int8_t>(m.best_length),
                 static_cast<int8_t>(size),
                 m.lenient_code,
                 static_cast<int8_t>(m.lenient_length)};
  return m;
}

// The rows of the move numbers, the only ones tried at a digit followed by
// a digit, a full stop or any other character that fits no result.
constexpr uint64_t number_rows = uint64_t{1} << 1 | uint64_t{1} << 2;
static_assert(token_rows[1].code == tok_white_number && token_rows[2].code == tok_black_number);
static_assert((rows_by_first_char['1'] & rows_by_second_char['.' + 1]) == number_rows &&
              (rows_by_first_char['2'] & rows_by_second_char['3' + 1]) == number_rows);

// match_rows for the number rows: match_white_number and match_black_number in
// one pass over the characters both look at (the same characters, so that a
// window overflow is found as there), the longer match winning and the white
// number between equals.
token_match match_move_number(window& w) {
  token_match m;
  int i = 0;
  while (is_digit(w.at(i))) ++i;
  if (i == 0) return m;
  while (is_blank(w.at(i))) ++i;
  m.best_code = tok_white_number;
  if (w.at(i) != '.') {
    m.best_length = static_cast<int16_t>(i);
    return m;
  }
  ++i;
  m.best_length = static_cast<int16_t>(i);
  while (is_blank(w.at(i))) ++i;
  int stops = 0;
  while (w.at(i + stops) == '.') ++stops;
  if (stops >= 2) {
    m.best_code = tok_black_number;
    m.best_length = static_cast<int16_t>(i + stops / 2 * 2);
  }
  return m;
}

// Skips the rest of a line and its line feed; also ends at the end of the input.
void skip_line(pgn_scanner& s) {
  for (fill(s, 1); s.pos < s.end; fill(s, 1)) {
    // The line feed is looked for in what the buffer holds, piece by piece.
    const void* lf = std::memchr(s.buffer + s.pos, '\n', static_cast<std::size_t>(s.end - s.pos));
    if (lf == nullptr) {
      s.pos = s.end;
      continue;
    }
    s.pos = static_cast<int>(static_cast<const unsigned char*>(lf) - s.buffer) + 1;
    ++s.line_number;
    s.at_line_start = true;
    return;
  }
  s.at_line_start = false;
}

// Returns the failure that stopped the scanner, with an empty text.
int stopped(pgn_scanner& s) {
  s.lenient_code = 0;
  s.lenient_text[0] = '\0';
  s.token_text[0] = '\0';
  s.token_length = 0;
  return s.failure;
}

int take_token(pgn_scanner& s, int code, int length) {
  std::memcpy(s.token_text, s.buffer + s.pos, static_cast<std::size_t>(length));
  s.token_text[length] = '\0';
  s.token_length = length;
  s.token_cut = false;
  s.pos += length;
  s.at_line_start = false;
  return code;
}

// Length of the comment that begins with the "{" at pos, "}" included; 0 when
// no "}" follows before the end of the input or a NUL (or the scanner stops).
// The whole comment is held in the buffer.
int whole_comment_length(pgn_scanner& s) {
  if (s.consumed + s.pos < s.unclosed_before) return 0;
  for (int i = 1;; ++i) {
    if (s.pos + i >= s.end) {
      fill(s, i + 1);
      if (s.pos + i >= s.end) {
        s.unclosed_before = s.consumed + s.end;
        s.end_seen = true;
        return 0;
      }
    }
    const unsigned char c = s.buffer[s.pos + i];
    if (c == '}') return i + 1;
    if (c == 0) {
      s.unclosed_before = s.consumed + s.pos + i;
      return 0;
    }
  }
}

// A comment longer than a window: it is taken whole, its lines counted, and
// its text given with every run of white space (braces and line feeds
// included, as for any comment) as one blank, cut to what token_text holds
// (token_cut). A "{" that is never closed is a stray character, as it is
// where the end of the input lies inside the window.
int take_long_comment(pgn_scanner& s) {
  const int length = whole_comment_length(s);
  if (length == 0) {
    if (s.failure != 0) return stopped(s);
    return take_token(s, '{', 1);
  }
  int n = 0;
  bool cut = false;
  for (int k = 0; k < length; ++k) {
    int c = s.buffer[s.pos + k];
    if (c == '\n') ++s.line_number;
    if (c == '{' || c == '}' || is_white(c)) {
      if (n > 0 && s.token_text[n - 1] == ' ') continue;
      c = ' ';
    }
    if (n == pgn_token_limit - 1) {
      if (c != ' ') cut = true;
      continue;
    }
    s.token_text[n++] = static_cast<char>(c);
  }
  s.token_text[n] = '\0';
  s.token_length = n;
  s.token_cut = cut;
  s.pos += length;
  s.at_line_start = false;
  return tok_comment;
}

}  // namespace

pgn_scanner::~pgn_scanner() { release_grown_buffer(*this); }

void pgn_scan_start(pgn_scanner& s, std::FILE* in, const char* name, bool lenient) {
  pgn_scan_start_source(s, pgn_source{.rest = in}, name, lenient);
}

void pgn_scan_start_source(pgn_scanner& s, const pgn_source& source, const char* name,
                           bool lenient) {
  s.source_text = source.text;
  s.source_left = source.text != nullptr ? source.size : 0;
  s.input = source.rest;
  s.reading_leniently = lenient;
  s.lenient_code = 0;
  s.lenient_text[0] = '\0';
  s.file_name = name;
  release_grown_buffer(s);
  for (near_entry& e : s.near_cache) e = near_entry{};
  s.pos = s.end = 0;
  s.consumed = 0;
  s.unclosed_before = -1;
  s.input_done = s.source_left == 0 && s.input == nullptr;
  s.mark_checked = !source.file_start;
  s.held_cr = false;
  s.at_line_start = true;
  s.failure = 0;
  s.end_seen = false;
  s.end_returned = false;
  s.line_number = source.first_line;
  s.token_text[0] = '\0';
  s.token_length = 0;
  s.token_cut = false;
}

void pgn_scan_end(pgn_scanner& s) {
  release_grown_buffer(s);
  s.source_text = nullptr;
  s.source_left = 0;
  s.input = nullptr;
  s.input_done = true;
  s.pos = s.end = 0;
  s.failure = 0;
}

bool pgn_scan_end_seen(const pgn_scanner& s) { return s.end_seen; }

bool pgn_scan_end_returned(const pgn_scanner& s) { return s.end_returned; }

int pgn_lex(pgn_scanner& s) {
  s.lenient_code = 0;
  s.lenient_text[0] = '\0';
  for (;;) {
    int c = peek(s, 0);
    if (c < 0) {
      if (s.failure != 0) return stopped(s);
      s.token_text[0] = '\0';
      s.token_length = 0;
      s.end_returned = true;
      return tok_end;
    }
    if (c == '\n') {
      ++s.pos;
      ++s.line_number;
      s.at_line_start = true;
      continue;
    }
    if (is_blank(c)) {
      // White space is never part of a token on its own, so a run of any
      // length is skipped without holding it.
      while (is_blank(peek(s, 0))) ++s.pos;
      s.at_line_start = false;
      continue;
    }
    if (c == ';' || (c == '%' && s.at_line_start)) {
      skip_line(s);
      continue;
    }

    fill(s, pgn_token_limit + 1);
    int available = s.end - s.pos;
    window w{s.buffer + s.pos,
             available < pgn_token_limit ? available : pgn_token_limit,
             available > pgn_token_limit,
             false,
             s.at_line_start,
             &s.end_seen};
    // The window holds two characters whenever the input goes on behind the
    // first, so looking at the second never asks beyond it.
    const int second = w.size > 1 ? w.text[1] : -1;
    const uint64_t candidates = rows_by_first_char[c] & rows_by_second_char[second + 1];
    const token_match m = (candidates & rows_reading_far) == 0 ? match_near_rows(s, candidates, w)
                          : candidates == number_rows
                              ? match_move_number(w)
                              : match_rows(candidates, w, s.reading_leniently);
    const int best_code = m.best_code;
    const int best_length = m.best_length;
    const int lenient_length = m.lenient_length;
    s.lenient_code = m.lenient_code;
    if (c == '{' && (w.overflow || best_length >= pgn_token_limit)) return take_long_comment(s);
    if (w.overflow || best_length >= pgn_token_limit) {
      stop(s, tok_too_long);
      return stopped(s);
    }
    if (lenient_length > best_length) {
      static_assert(sizeof s.lenient_text > 5);  // the longest lenient token
      std::memcpy(s.lenient_text, w.text, static_cast<std::size_t>(lenient_length));
      s.lenient_text[lenient_length] = '\0';
    } else {
      s.lenient_code = 0;
    }
    if (best_length == 0) {
      // A read that failed in the fill above left the window empty, so that
      // nothing matched.
      if (s.failure != 0) return stopped(s);
      return take_token(s, c == 0 ? tok_nul : c, 1);
    }

    take_token(s, best_code, best_length);
    if (best_code == tok_comment) {
      for (int i = 0; i < s.token_length; ++i) {
        char& ch = s.token_text[i];
        if (ch == '\n') ++s.line_number;
        if (ch == '\n' || ch == '{' || ch == '}') ch = ' ';
      }
    }
    return best_code;
  }
}
