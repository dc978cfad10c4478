// Running the built rkpos in a test's temporary directory, as its program tests
// do; read the databases it writes with read_games (read_back.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/db/fixture.h"
#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

class PosProgram : public testing::Test {
 protected:
  temp_dir dir;

  void make(const std::string& name, const std::vector<fixture_game>& games) {
    ASSERT_EQ(write_fixture_db(dir.file(name), games), "");
  }

  run_result rkpos(const std::vector<std::string>& args) {
    return run_program("rkpos", args, dir.path);
  }

  // rkpos -e -q [options] out.epd db: the EPD text written, expecting success
  // and the given standard output.
  std::string exported(const std::string& db, std::vector<std::string> options = {},
                       const std::string& expected_out = "") {
    std::vector<std::string> args = {"-e", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("out.epd");
    args.push_back(db);
    const run_result r = rkpos(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, expected_out);
    return read_file(dir.file("out.epd"));
  }

  // Writes text to in.epd and runs rkpos -i -q in.epd db.
  run_result imported(const std::string& text, const std::string& db = "db",
                      const std::string& file = "in.epd") {
    EXPECT_TRUE(write_file(dir.file(file), text));
    return rkpos({"-i", "-q", file, db});
  }
};
