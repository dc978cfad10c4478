// Helpers shared by the store tests: byte strings, captured output, fixture databases.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "rkbase/runtime/byteorder.h"
#include "rkbase/store/db.h"
#include "testsupport/tmpdir.h"

inline std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

inline std::string be32(uint32_t v) {
  uint8_t b[4];
  put_be32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// Index file bytes for games starting at the given offsets, the last offset being
// the end of the last game.
inline std::string index_bytes(std::initializer_list<uint32_t> offsets) {
  std::string s = be32(static_cast<uint32_t>(offsets.size()));
  uint32_t n = 1;
  for (uint32_t off : offsets) s += be32(off + n++ + 1);
  return s;
}

// Runs f with standard output captured; returns what it printed.
template <typename F>
std::string output_of(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

class StoreTest : public testing::Test {
 protected:
  temp_dir dir;
  std::string base() const { return dir.file("games"); }
  std::string cbf() const { return dir.file("games.cbf"); }
  std::string cbi() const { return dir.file("games.cbi"); }
};
