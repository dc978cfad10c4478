/*
 * Provides the scratch directory that the hostile entries write their files into, small file
 * helpers over it, and split_database_input, which cuts one fuzz input into index bytes and games
 * bytes. hostile_scratch makes the directory with mkdtemp on first use, and scratch_path goes
 * through it, so any helper may be the first caller. The directory is removed at exit. When the
 * input's first byte asks for it, each game header that the index points at is unscrambled and
 * scrambled again in place.
 */
#include "hostile/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hostile/hostile_input.h"
#include "rkbase/runtime/board.h"
#include "rkbase/runtime/byteorder.h"
#include "rkbase/store/header_codec.h"
#include "rkbase/store/layout.h"

namespace {

std::string scratch_dir;

void remove_scratch() {
  std::error_code ec;
  if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ec);
}

}  // namespace

const std::string& hostile_scratch() {
  // The empty string marks "not made yet", so mkdtemp runs and atexit is registered once per
  // process.
  if (scratch_dir.empty()) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/rkhostile.XXXXXX";
    // mkdtemp fills in the XXXXXX of tmpl in place, which is why tmpl.data() is passed; on failure
    // there is no directory for any entry to use, so the process aborts.
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::perror("rkhostile scratch directory");
      std::abort();
    }
    scratch_dir = tmpl;
    std::atexit(remove_scratch);
  }
  return scratch_dir;
}

std::string scratch_path(const std::string& name) { return hostile_scratch() + "/" + name; }

bool scratch_write(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // With size 0, fwrite is skipped, so callers may pass an empty buffer such as "" with 0 to
  // create an empty file.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The fclose result is part of the answer, because a buffered write can fail only when it is
  // flushed at close.
  return std::fclose(f) == 0 && ok;
}

std::string scratch_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void scratch_remove_db(const std::string& name) {
  unlink((name + ".cbf").c_str());
  unlink((name + ".cbi").c_str());
}

bool valid_square_code(uint8_t v) {
  // Two ranges are accepted: 0 through pawn, and king|black_flag through pawn|black_flag.
  return v <= pawn || (v >= (king | black_flag) && v <= (pawn | black_flag));
}

void split_database_input(const uint8_t* data, std::size_t size, std::string* index,
                          std::string* games) {
  const std::size_t rest = size >= 2 ? size - 2 : 0;
  // The first two bytes are a big-endian length whose low 15 bits size the index; e.g. 0x81 0x00
  // gives 256 with the top bit set. A length beyond the remaining bytes is cut down to rest, and
  // games takes whatever follows.
  std::size_t index_len = size >= 2 ? (std::size_t{data[0]} << 8 | data[1]) & 0x7FFF : 0;
  const bool fix_checksums = size >= 2 && (data[0] & 0x80) != 0;
  if (index_len > rest) index_len = rest;
  // For inputs of fewer than two bytes, rest is 0, so p sits at the end and both outputs are
  // empty.
  const char* p = reinterpret_cast<const char*>(data) + (size - rest);
  index->assign(p, index_len);
  games->assign(p + index_len, rest - index_len);
  if (!fix_checksums) return;
  const auto* ix = reinterpret_cast<const uint8_t*>(index->data());
  // Entry 0 is skipped, and entry n is used only while it fits whole in the index. Its be32 value
  // minus n+1 is a games offset; e.g. value 10 at n = 1 gives offset 8. A header that does not fit
  // inside games is left alone.
  for (std::size_t n = 1; (n + 1) * index_entry_size <= index->size(); ++n) {
    const uint64_t at = get_be32(ix + n * index_entry_size) - static_cast<uint32_t>(n) - 1u;
    if (at + header_size > games->size()) continue;
    uint8_t h[header_size];
    for (std::size_t i = 0; i < header_size; ++i) h[i] = static_cast<uint8_t>((*games)[at + i]);
    header_unscramble(h);
    header_scramble(h);
    for (std::size_t i = 0; i < header_size; ++i) (*games)[at + i] = static_cast<char>(h[i]);
  }
}
