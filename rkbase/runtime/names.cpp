/*
 * Finds and strips file-name extensions. name_ext scans the whole name and resets at each
 * separator, so only the last dot of the last component counts. name_db_ext narrows that to the
 * two database extensions, which name_cut_db_ext and name_with_ext then remove.
 */
#include "rkbase/runtime/names.h"

#include <strings.h>

#include <cstring>

#include "rkbase/runtime/alloc.h"

const char* name_ext(const char* name) {
  const char* dot = nullptr;
  for (const char* p = name; *p; ++p) {
    // A separator forgets any earlier dot: "dir.d/games" gives null.
    if (is_path_sep(*p))
      dot = nullptr;
    else if (*p == '.')
      dot = p;
  }
  return dot ? dot + 1 : nullptr;
}

char* name_ext(char* name) {
  return const_cast<char*>(name_ext(static_cast<const char*>(name)));
}

const char* name_db_ext(const char* name) {
  const char* ext = name_ext(name);
  if (ext == nullptr) return nullptr;
  return strcasecmp(ext, "cbf") == 0 || strcasecmp(ext, "cbi") == 0 ? ext : nullptr;
}

char* name_cut_db_ext(char* name) {
  char* ext = const_cast<char*>(name_db_ext(name));
  if (ext != nullptr) ext[-1] = '\0';
  return ext;
}

char* name_with_ext(log_sink& sink, const char* name, const char* ext) {
  const char* old = name_db_ext(name);
  // base is the length up to the dot. For "games.cbi", old points at offset 6, so base = 5 and the
  // result is "games" followed by ext.
  std::size_t base = old ? static_cast<std::size_t>(old - 1 - name) : std::strlen(name);
  std::size_t elen = std::strlen(ext);
  char* out = static_cast<char*>(xalloc(sink, base + elen + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, name, base);
  std::memcpy(out + base, ext, elen + 1);
  return out;
}

int name_dir_len(const char* path) {
  int len = 0;
  for (int i = 0; path[i]; ++i)
    if (is_path_sep(path[i])) len = i + 1;
  return len;
}
