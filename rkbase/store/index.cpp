/*
 * Maps game numbers to offsets in the games file through an index of 4-byte big-endian entries:
 * entry n holds offset + n + 1, and entry 0 holds count + 1. Single entries go through file_seek
 * and file_read_exact on the index handle. Bulk reads and the append check use pread on the
 * descriptor, which does not move the handle's position, so index_read_offsets flushes buffered
 * index writes first. Writers flush after each entry or run unless db->hidden.
 */
#include "rkbase/store/index.h"

#include <unistd.h>

#include "rkbase/runtime/byteorder.h"
#include "rkbase/runtime/file.h"
#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rkbase/store/game.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/layout.h"

namespace {

// Entry 0 is the count, so game n's entry follows those of games 0 to n - 1.
long entry_pos(uint32_t n) { return static_cast<long>(n) * static_cast<long>(index_entry_size); }

// Raw value of entry n; false after file_seek's or file_read's message.
bool read_entry(game_db* db, uint32_t n, uint32_t* value) {
  uint8_t b[index_entry_size];
  if (file_seek(db->index, entry_pos(n)) != 0) return false;
  if (file_read_exact(db->index, b, sizeof b) != 0) return false;
  *value = get_be32(b);
  return true;
}

}  // namespace

int index_read_count(game_db* db) {
  uint32_t v = 0;
  if (!read_entry(db, 0, &v)) {
    db->count = 0;
    return -1;
  }
  // A stored 101 gives a count of 100 games.
  db->count = v - 1;
  return 0;
}

int index_write_count(game_db* db) {
  // Every game and entry the count takes in is in the files before it.
  if (file_flush(db->games) != 0 || file_flush(db->index) != 0) return -1;
  if (file_seek(db->index, 0) != 0) return -1;
  if (file_write_u32(db->index, db->count + 1) != static_cast<long>(index_entry_size)) return -1;
  return file_flush(db->index);
}

uint32_t index_game_offset(game_db* db, uint32_t n) {
  uint32_t v = 0;
  if (!read_entry(db, n, &v)) return index_no_offset;
  // Undoes the + n + 1 of index_write_entry: game 3 at offset 200 is stored as 204.
  return v - n - 1;
}

uint32_t index_append_offset(game_db* db) {
  const uint32_t end = index_game_offset(db, db->count + 1);
  // With no games there is no last game to check the end against.
  if (end == index_no_offset || db->count == 0) return end;
  uint32_t last_entry = 0;
  if (!read_entry(db, db->count, &last_entry)) return index_no_offset;
  const uint32_t last = last_entry - db->count - 1;
  // The header is read directly, without the reader's messages: a last game
  // that cannot be read is no game to protect.
  uint8_t h[header_size];
  if (pread(db->games->fd, h, header_size, static_cast<off_t>(last)) !=
      static_cast<ssize_t>(header_size))
    return end;
  header_unscramble(h);
  if (!header_checksum_ok(h)) return end;
  // The sum is taken in 64 bits so that last plus a size of up to 131 243 cannot wrap. For
  // example, a 44-byte last game at offset 1000 needs end to be at least 1044.
  if (end < uint64_t{last} + header_record_size(h)) {
    log_msg(*db->log, "index file \"%s\" is damaged", db->index->name);
    return index_no_offset;
  }
  return end;
}

int index_write_entry(game_db* db, uint32_t n, uint32_t offset) {
  if (file_seek(db->index, entry_pos(n)) != 0) return -1;
  if (file_write_u32(db->index, offset + n + 1) != static_cast<long>(index_entry_size)) return -1;
  return db->hidden ? 0 : file_flush(db->index);
}

void index_read_offsets(game_db* db, uint32_t first, uint32_t n, uint32_t* offsets) {
  constexpr uint32_t run_entries = index_run_entries;
  uint8_t b[run_entries * index_entry_size];
  // The runs are read from the file itself, which must hold every entry
  // written through the handle.
  file_flush(db->index);
  for (uint32_t done = 0; done < n;) {
    // The last run takes what remains: n = 2500 gives runs of 1024, 1024 and 452.
    const uint32_t k = n - done < run_entries ? n - done : run_entries;
    const std::size_t bytes = std::size_t{k} * index_entry_size;
    const uint32_t from = first + done;
    if (pread(db->index->fd, b, bytes, entry_pos(from)) == static_cast<ssize_t>(bytes)) {
      for (uint32_t i = 0; i < k; ++i)
        offsets[done + i] = get_be32(b + std::size_t{i} * index_entry_size) - (from + i) - 1;
    } else {
      // Entry by entry, so the one unreadable entry gets its message and index_no_offset, and the
      // others keep their offsets.
      for (uint32_t i = 0; i < k; ++i) offsets[done + i] = index_game_offset(db, from + i);
    }
    done += k;
  }
}

int index_write_offsets(game_db* db, uint32_t first, uint32_t n, const uint32_t* offsets) {
  constexpr uint32_t run_entries = index_run_entries;
  uint8_t b[run_entries * index_entry_size];
  if (file_seek(db->index, entry_pos(first)) != 0) return -1;
  for (uint32_t done = 0; done < n;) {
    const uint32_t k = n - done < run_entries ? n - done : run_entries;
    for (uint32_t i = 0; i < k; ++i)
      put_be32(b + std::size_t{i} * index_entry_size, offsets[done + i] + (first + done + i) + 1);
    const long bytes = static_cast<long>(k * index_entry_size);
    if (file_write(db->index, b, static_cast<std::size_t>(bytes)) != bytes) return -1;
    if (!db->hidden && file_flush(db->index) != 0) return -1;
    done += k;
  }
  return 0;
}

int index_seek_game(game_db* db, const game_rec* g) {
  uint32_t v = 0;
  if (!read_entry(db, g->number, &v)) return -1;
  // A damaged entry may point anywhere; reading there then fails with its own message.
  return file_seek(db->games, static_cast<long>(v - g->number - 1));
}
