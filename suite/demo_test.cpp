// The README's first quick-start command on a fresh copy of the repository:
// demo.sh builds the programs alone (no tests) in a build directory of its
// own and runs the main job on the sample games.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

TEST(Demo, RunsFromAFreshCopy) {
  temp_dir dir;
  const std::string copy = dir.file("rk");
  // The repository as a clone has it: no build directories, no outputs.
  run_result tar = run_program(
      "/bin/sh",
      {"-c", "mkdir rk && tar -C '" RK_SOURCE_DIR "' --exclude='./build*' --exclude=./demo-out "
             "--exclude=./.git --exclude=./.deps -cf - . | tar -C rk -xf -"},
      dir.path);
  ASSERT_EQ(tar.status, 0) << tar.out << tar.err;

  run_result demo = run_program(copy + "/demo.sh", {}, copy, "", 900);
  ASSERT_EQ(demo.status, 0) << demo.out << demo.err;
  const std::string& out = demo.out;
  for (const char* shown : {
           "==> rktext -i: import the sample PGN into a new database",
           "creating database demo-out/games",
           "2     Anderssen,Adolf-Kieseritz Casual game, London ENG C33 1851  1-0  23",
           "demo-out/games\n6 / 16 m> \n",
           "reorganizing the database",
           "[White \"Legall de Kermeur, Francois\"]",
           "(16 games in demo-out/games.pgn)",
           "Don't forget to copy demo-out/games.fbk into the Fritz books directory",
           "Done: everything is in demo-out/",
       })
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n---\n" << out;
  EXPECT_TRUE(file_exists(copy + "/demo-out/games.fbk"));

  // The programs alone were built: no test binaries, no GoogleTest.
  DIR* bin = opendir((copy + "/build-demo/bin").c_str());
  ASSERT_NE(bin, nullptr);
  int programs = 0;
  while (const dirent* e = readdir(bin)) {
    const std::string name = e->d_name;
    if (name[0] == '.') continue;
    EXPECT_EQ(name.rfind("rk", 0), 0u) << name;
    EXPECT_EQ(name.find("test"), std::string::npos) << name;
    ++programs;
  }
  closedir(bin);
  EXPECT_GE(programs, 7);
}

}  // namespace
