#include "rkbase/cli/db_pattern.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "rkbase/runtime/alloc.h"
#include "rkbase/runtime/log.h"
#include "rkbase/runtime/names.h"
#include "rkbase/runtime/strings.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match ignoring letter case: "*" matches any run of characters, "?"
// any one character.
bool wild_match(const char* pat, const char* name) {
  const char* star = nullptr;  // last "*" seen, to retry from when a later part fails
  const char* resume = nullptr;
  while (*name) {
    if (*pat == '*') {
      star = pat++;
      resume = name;
    } else if (*pat == '?' || (*pat && lower(*pat) == lower(*name))) {
      ++pat;
      ++name;
    } else if (star) {
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == '*') ++pat;
  return *pat == '\0';
}

// Concatenation of a and b in memory from xalloc; null when memory is short.
char* join(log_sink& sink, const char* a, const char* b) {
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  char* s = static_cast<char*>(xalloc(sink, la + lb + 1));
  if (s == nullptr) return nullptr;
  std::memcpy(s, a, la);
  std::memcpy(s + la, b, lb + 1);
  return s;
}

void free_names(db_pattern& state) {
  for (int i = 0; i < state.count; ++i) std::free(state.names[i]);
  std::free(state.names);
  state.names = nullptr;
  state.count = state.capacity = state.next = 0;
}

// Takes ownership of name. Returns 0, or -1 (name released) when memory is short.
int add_name(log_sink& sink, db_pattern& state, char* name) {
  if (state.count == state.capacity) {
    int grown = state.capacity ? state.capacity * 2 : 16;
    auto** bigger =
        static_cast<char**>(xalloc(sink, sizeof(char*) * static_cast<std::size_t>(grown)));
    if (bigger == nullptr) {
      std::free(name);
      return -1;
    }
    if (state.count)
      std::memcpy(bigger, state.names, sizeof(char*) * static_cast<std::size_t>(state.count));
    std::free(state.names);
    state.names = bigger;
    state.capacity = grown;
  }
  state.names[state.count++] = name;
  return 0;
}

// Reads the directory once and keeps every matching database name, sorted so
// that the order does not depend on the file system. Two files whose names
// differ only in letter case give the same name, which is kept once.
void search(log_sink& sink, db_pattern& state) {
  DIR* dir = opendir(*state.prefix ? state.prefix : ".");
  if (dir == nullptr) {
    log_msg(sink, "%s: %s", state.pattern, std::strerror(errno));
    return;
  }
  const std::size_t prefix_len = std::strlen(state.prefix);
  bool memory_short = false;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' || !wild_match(state.name_pattern, entry->d_name)) continue;
    char* path = join(sink, state.prefix, entry->d_name);
    if (path == nullptr) {
      memory_short = true;
      break;
    }
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
      std::free(path);
      continue;
    }
    name_cut_db_ext(path + prefix_len);
    upper_case(path + prefix_len);
    if (add_name(sink, state, path) != 0) {
      memory_short = true;
      break;
    }
  }
  closedir(dir);

  // A partial list would silently skip databases; "memory exhausted" was
  // reported, and the expansion gives nothing.
  if (memory_short) {
    free_names(state);
    return;
  }
  if (state.count == 0) {
    log_msg(sink, "%s: %s", state.pattern, std::strerror(ENOENT));
    return;
  }
  // A name without wildcards is used as typed: it found its database (in
  // whatever letter case the files have), and opening the typed name finds
  // the same files, the exactly spelt ones first. Only names the search made
  // up from directory entries are upper-cased.
  if (std::strpbrk(state.name_pattern, "*?") == nullptr) {
    char* typed = xstrdup(sink, state.pattern);
    free_names(state);
    if (typed == nullptr) return;
    typed[std::strlen(typed) - std::strlen(".cbf")] = '\0';
    if (add_name(sink, state, typed) != 0) free_names(state);
    return;
  }
  auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
  std::sort(state.names, state.names + state.count, less);
  int kept = 1;
  for (int i = 1; i < state.count; ++i) {
    if (std::strcmp(state.names[i], state.names[kept - 1]) == 0)
      std::free(state.names[i]);
    else
      state.names[kept++] = state.names[i];
  }
  state.count = kept;
}

}  // namespace

int is_directory(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

db_pattern::~db_pattern() { db_pattern_end(*this); }

int db_pattern_begin(log_sink& sink, db_pattern& state, char* pattern) {
  db_pattern_end(state);
  if (is_directory(pattern) == 1) {
    std::size_t len = std::strlen(pattern);
    bool has_sep = len > 0 && is_path_sep(pattern[len - 1]);
    state.prefix = has_sep ? xstrdup(sink, pattern) : join(sink, pattern, "/");
    state.pattern = state.prefix ? join(sink, state.prefix, "*.cbf") : nullptr;
  } else {
    int dir_len = name_dir_len(pattern);
    state.prefix = static_cast<char*>(xalloc(sink, static_cast<std::size_t>(dir_len) + 1));
    if (state.prefix) std::memcpy(state.prefix, pattern, static_cast<std::size_t>(dir_len));
    // Appended rather than substituted: a name with dots of its own
    // ("twic.2024.01") keeps them.
    name_cut_db_ext(pattern);
    state.pattern = state.prefix ? join(sink, pattern, ".cbf") : nullptr;
  }
  if (state.pattern == nullptr) {
    db_pattern_end(state);
    return -1;
  }
  state.name_pattern = state.pattern + std::strlen(state.prefix);
  state.searches = 0;
  return 0;
}

const char* db_pattern_next(log_sink& sink, db_pattern& state) {
  if (state.searches < 0) return nullptr;
  if (state.searches == 0) search(sink, state);
  state.searches = 1;
  return state.next < state.count ? state.names[state.next++] : nullptr;
}

void db_pattern_end(db_pattern& state) {
  free_names(state);
  std::free(state.prefix);
  std::free(state.pattern);
  state.searches = -1;
  state.prefix = nullptr;
  state.pattern = nullptr;
  state.name_pattern = nullptr;
}
