/*
 * Thin wrappers that run rktext through run_program inside a temp_dir; import_text first writes
 * the PGN file, then passes -i, the options, the file name and the database, in that order.
 */
#include "testsupport/db/rktext_runs.h"

#include <gtest/gtest.h>

run_result run_rktext(const temp_dir& dir, const std::vector<std::string>& args) {
  return run_program("rktext", args, dir.path);
}

run_result import_text(const temp_dir& dir, const std::string& pgn,
                       const std::vector<std::string>& options, const std::string& db,
                       const std::string& name) {
  EXPECT_TRUE(write_file(dir.file(name), pgn));
  std::vector<std::string> args = {"-i"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(name);
  args.push_back(db);
  return run_rktext(dir, args);
}

std::string without_banner(const std::string& out) {
  // rfind at position 0 checks only the prefix, so output without the banner is returned
  // unchanged; a banner with no newline leaves an empty result.
  if (out.rfind("RKTEXT ", 0) != 0) return out;
  const std::size_t nl = out.find('\n');
  return nl == std::string::npos ? "" : out.substr(nl + 1);
}
