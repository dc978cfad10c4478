// Name readers over arbitrary bytes: list files and database name patterns.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "hostile/hostile_input.h"
#include "hostile/scratch.h"
#include "rkbase/cli/db_pattern.h"
#include "rkbase/cli/listfile.h"
#include "rkbase/runtime/log.h"

namespace {

constexpr std::size_t typed_max = 200;

// A directory with databases of mixed letter case, a hidden one, other files
// and a subdirectory holding one more database.
const std::string& pattern_dir() {
  static std::string dir;
  if (dir.empty()) {
    dir = scratch_path("patterns");
    std::filesystem::create_directories(dir + "/sub.cbf");
    for (const char* name : {"GAMES.cbf", "games.cbi", "Other.CBF", "other.cbi", "x.txt",
                             ".hidden.cbf", "a.b.cbf", "sub.cbf/in.cbf", "sub.cbf/in.cbi"})
      scratch_write(dir + "/" + name, "", 0);
  }
  return dir;
}

}  // namespace

std::string hostile_list_file(const uint8_t* data, std::size_t size) {
  // A stream over a copy: fmemopen wants a writable buffer of at least one byte.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.push_back('\0');
  std::FILE* in = fmemopen(bytes.data(), size == 0 ? 1 : size, "r");
  if (in == nullptr) return "cannot open the bytes as a stream";
  if (size == 0) std::fgetc(in);
  std::string fault;
  list_word word;
  for (std::size_t words = 0; fault.empty(); ++words) {
    const char* w = list_next_word(in, &word);
    if (w == nullptr) break;
    // Every word takes at least one character of the file.
    if (words >= size) fault = "more words than characters";
    const std::size_t n = std::strlen(w);
    if (n > static_cast<std::size_t>(list_word_max)) fault = "word longer than list_word_max";
    for (std::size_t i = 0; i < n && fault.empty(); ++i) {
      const unsigned char c = static_cast<unsigned char>(w[i]);
      if (c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        fault = "a word holds a blank or a \"#\"";
      else if (c >= 'a' && c <= 'z')
        fault = "a word is not upper case";
    }
  }
  std::fclose(in);
  return fault;
}

std::string hostile_db_pattern(const uint8_t* data, std::size_t size) {
  std::string typed(reinterpret_cast<const char*>(data), size < typed_max ? size : typed_max);
  typed.resize(std::strlen(typed.c_str()));
  std::string path = pattern_dir() + "/" + typed;
  is_directory(path.c_str());
  log_sink sink;
  db_pattern expansion;
  if (db_pattern_begin(sink, expansion, path.data()) != 0)
    return "db_pattern_begin failed with memory to spare";
  std::string fault;
  // A search that is confined to one directory listing cannot give more names
  // than a generous bound; more means it does not end.
  for (int names = 0; fault.empty(); ++names) {
    const char* name = db_pattern_next(sink, expansion);
    if (name == nullptr) break;
    if (names > 100000)
      fault = "db_pattern_next does not end";
    else if (std::strlen(name) > path.size() + 4096)
      fault = "a name longer than any path";
  }
  db_pattern_end(expansion);
  if (fault.empty() && db_pattern_next(sink, expansion) != nullptr)
    fault = "a name after db_pattern_end";
  return fault;
}
