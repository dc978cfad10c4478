// A fresh temporary directory per test, removed with everything in it when the
// object goes out of scope (kept when RK_KEEP_TMP is set, for inspection).
#pragma once

#include <string>

struct temp_dir {
  std::string path;
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  // path + "/" + name
  std::string file(const std::string& name) const;
};

// Whole contents of a file as bytes ("" when it cannot be read); exists() tells apart.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// Writes bytes to path, replacing it. Returns true on success.
bool write_file(const std::string& path, const std::string& bytes);
