#include "hostile/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hostile/hostile_input.h"
#include "rkbase/chess/board.h"

namespace {

std::string scratch_dir;

void remove_scratch() {
  std::error_code ec;
  if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ec);
}

}  // namespace

const std::string& hostile_scratch() {
  if (scratch_dir.empty()) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/rkhostile.XXXXXX";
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
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

std::string scratch_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void scratch_remove_db(const std::string& name) {
  unlink((name + ".cbf").c_str());
  unlink((name + ".cbi").c_str());
}

bool valid_square_code(uint8_t v) {
  return v <= pawn || (v >= (king | black_flag) && v <= (pawn | black_flag));
}
