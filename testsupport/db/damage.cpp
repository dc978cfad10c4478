/*
 * Edits a database's files by reading each whole file, changing bytes and writing it back, and
 * refuses any place outside the file before anything is written. The index helpers translate
 * between game numbers and stored entries (entry n = offset + n + 1, entry 0 = count + 1).
 * game_layout and damage_header follow an entry to a game's header and descramble a copy of it,
 * either to find the part lengths or to alter one byte.
 */
#include "testsupport/db/damage.h"

#include <unistd.h>

#include <cstdio>

#include "rkbase/runtime/byteorder.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/layout.h"
#include "testsupport/tmpdir.h"

namespace {

std::string cbf(const std::string& db) { return db + ".cbf"; }
std::string cbi(const std::string& db) { return db + ".cbi"; }

// Replaces size bytes at offset of the file with bytes; false when they do not
// all lie inside the file.
bool put_bytes(const std::string& path, uint64_t offset, const uint8_t* bytes, std::size_t size) {
  // Testing existence after the read lets one check cover both a missing file and a range that
  // runs past the end.
  std::string data = read_file(path);
  if (!file_exists(path) || offset + size > data.size()) return false;
  for (std::size_t i = 0; i < size; ++i) data[offset + i] = static_cast<char>(bytes[i]);
  return write_file(path, data);
}

}  // namespace

std::vector<game_parts> game_layout(const std::string& db) {
  const std::string games = read_file(cbf(db));
  const std::string index = read_file(cbi(db));
  std::vector<game_parts> parts;
  if (index.size() < index_min_size) return parts;
  const auto* ix = reinterpret_cast<const uint8_t*>(index.data());
  // Entry 0 stores count + 1; the index must have room for count + 2 entries before any game entry
  // is read.
  const uint32_t count = get_be32(ix) - 1;
  if ((uint64_t{count} + 2) * index_entry_size > index.size()) return parts;
  for (uint32_t n = 1; n <= count; ++n) {
    game_parts p{};
    // Entries store offset + n + 1, so an entry of 2 for game 1 gives offset 0.
    p.header = get_be32(ix + index_entry_size * n) - n - 1;
    // A single game past the file discards the parts already found, so the result holds every game
    // or none.
    if (uint64_t{p.header} + header_size > games.size()) return {};
    uint8_t h[header_size];
    for (std::size_t i = 0; i < header_size; ++i) h[i] = static_cast<uint8_t>(games[p.header + i]);
    header_unscramble(h);
    p.texts = p.header + static_cast<uint32_t>(header_size);
    p.moves = p.texts + (h[hb_players] & hl_len) + (h[hb_source] & hl_len);
    // The stored move length is one more than the byte count, so 4 means three bytes; a stored 0
    // wraps, and the mask below makes it 65535.
    const uint32_t moves_len = ((uint32_t{h[hb_moves_len]} << 8) | h[hb_moves_len + 1]) - 1;
    p.comments = p.moves + (moves_len & 0xFFFF);
    p.start_block = p.comments + ((uint32_t{h[hb_comments_len]} << 8) | h[hb_comments_len + 1]);
    // Only games with hf_start carry a start block.
    p.end =
        p.start_block + ((h[hb_flags] & hf_start) ? static_cast<uint32_t>(start_record_size) : 0);
    if (p.end > games.size()) return {};
    parts.push_back(p);
  }
  return parts;
}

bool damage_flip(const std::string& path, uint64_t offset, uint8_t mask) {
  std::string data = read_file(path);
  if (offset >= data.size()) return false;
  data[offset] = static_cast<char>(data[offset] ^ mask);
  return write_file(path, data);
}

bool damage_header(const std::string& db, uint32_t game, int byte, uint8_t mask,
                   bool fix_checksum) {
  uint32_t entry = 0;
  if (game < 1 || byte < 0 || byte >= static_cast<int>(header_size) ||
      !index_entry(db, game, &entry))
    return false;
  const uint32_t at = entry - game - 1;
  // Without fix_checksum the stored, still scrambled byte is flipped, so the checksum test sees
  // the damage.
  if (!fix_checksum) return damage_flip(cbf(db), uint64_t{at} + static_cast<uint32_t>(byte), mask);
  const std::string games = read_file(cbf(db));
  if (uint64_t{at} + header_size > games.size()) return false;
  uint8_t h[header_size];
  for (std::size_t i = 0; i < header_size; ++i) h[i] = static_cast<uint8_t>(games[at + i]);
  // With fix_checksum the plain byte is flipped and the whole header is scrambled again, so its
  // checksum passes.
  header_unscramble(h);
  h[byte] ^= mask;
  header_scramble(h);
  return put_bytes(cbf(db), at, h, header_size);
}

bool damage_truncate(const std::string& path, uint64_t size) {
  const std::string data = read_file(path);
  // A size equal to the length is accepted and changes nothing; growing the file is refused.
  if (!file_exists(path) || size > data.size()) return false;
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool index_entry(const std::string& db, uint32_t n, uint32_t* value) {
  const std::string index = read_file(cbi(db));
  const uint64_t at = uint64_t{n} * index_entry_size;
  if (at + index_entry_size > index.size()) return false;
  *value = get_be32(reinterpret_cast<const uint8_t*>(index.data()) + at);
  return true;
}

bool damage_set_entry(const std::string& db, uint32_t n, uint32_t value) {
  uint8_t b[index_entry_size];
  put_be32(b, value);
  return put_bytes(cbi(db), uint64_t{n} * index_entry_size, b, sizeof b);
}

bool damage_point_entry(const std::string& db, uint32_t n, uint32_t offset) {
  // For example, n = 2 and offset 100000 store 100003.
  return damage_set_entry(db, n, offset + n + 1);
}

bool damage_swap_entries(const std::string& db, uint32_t a, uint32_t b) {
  uint32_t va = 0, vb = 0;
  // Both entries are read before either is written, so a missing entry leaves the index unchanged.
  return index_entry(db, a, &va) && index_entry(db, b, &vb) && damage_set_entry(db, a, vb) &&
         damage_set_entry(db, b, va);
}

bool damage_set_count(const std::string& db, uint32_t count) {
  return damage_set_entry(db, 0, count + 1);
}

bool damage_zero_length(const std::string& path) {
  return file_exists(path) && ::truncate(path.c_str(), 0) == 0;
}
