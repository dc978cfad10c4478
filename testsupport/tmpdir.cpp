/*
 * Makes a uniquely named directory under the system temporary directory with mkdtemp and removes
 * it recursively on destruction; the file helpers read and write whole files in binary mode.
 */
#include "testsupport/tmpdir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

temp_dir::temp_dir() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/rktest.XXXXXX";
  char* made = mkdtemp(tmpl.data());
  // When mkdtemp fails, path stays empty and the destructor removes nothing.
  path = made ? made : "";
}

temp_dir::~temp_dir() {
  if (!path.empty() && std::getenv("RK_KEEP_TMP") == nullptr) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

std::string temp_dir::file(const std::string& name) const { return path + "/" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state after the write reports a failure to open as well as a failed write.
  return static_cast<bool>(out);
}
