// cmake --install puts the programs, their man pages and the library where
// users look for them, and a program of someone else's builds against the
// installed library alone: the example in examples/, through the CMake
// package and through pkg-config.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "testsupport/run.h"
#include "testsupport/tmpdir.h"

namespace {

run_result shell(const std::string& command, const std::string& cwd) {
  return run_program("/bin/sh", {"-c", "exec 2>&1; " + command}, cwd, "", 600);
}

TEST(Install, ProgramsManPagesAndALibraryOthersBuildOn) {
  temp_dir dir;
  const std::string prefix = dir.file("prefix");
  run_result install = shell("'" RK_CMAKE "' --install '" RK_BUILD_DIR "' --prefix '" + prefix + "'",
                             dir.path);
  ASSERT_EQ(install.status, 0) << install.out;
  for (const char* f : {"bin/rktext", "bin/rkorder", "share/man/man1/rktext.1",
                        "share/man/man1/rkopening.1", "include/rk/rk.h", "lib/librkbase.a",
                        "lib/cmake/rk/rkConfig.cmake", "lib/pkgconfig/rk.pc"})
    EXPECT_TRUE(file_exists(prefix + "/" + f)) << f;
  // The public header alone: the internal headers stay internal.
  run_result headers = shell("find '" + prefix + "/include' -type f", dir.path);
  EXPECT_EQ(headers.out, prefix + "/include/rk/rk.h\n");
  if (std::system("command -v man >/dev/null 2>&1") == 0) {
    run_result man = shell("MANPATH='" + prefix + "/share/man' man -P cat rktext", dir.path);
    EXPECT_NE(man.out.find("export games as text"), std::string::npos) << man.out;
  }

  // A database to read: the sample games.
  ASSERT_EQ(shell("'" + prefix + "/bin/rktext' -i -q '" RK_SOURCE_DIR "/sample/games.pgn' games",
                  dir.path)
                .status,
            0);
  const std::string first_lines =
      "number,white,black,year,result,eco,moves,opening\n"
      "1,\"Legall de Kermeur,Francois\",\"Saint Brie\",,1-0,C41,7,\"e4 e5 Nf3 d6 Bc4 Bg4\"\n"
      "2,\"Anderssen,Adolf\",\"Kieseritzky,Lionel\",1851,1-0,C33,23,\"e4 e5 f4 exf4 Bc4 Qh4+\"\n";

  // The example as its own CMake project, finding the package.
  run_result configure = shell("'" RK_CMAKE "' -S '" RK_SOURCE_DIR "/examples' -B build "
                               "-DCMAKE_PREFIX_PATH='" + prefix + "'",
                               dir.path);
  ASSERT_EQ(configure.status, 0) << configure.out;
  run_result build = shell("'" RK_CMAKE "' --build build", dir.path);
  ASSERT_EQ(build.status, 0) << build.out;
  run_result csv = shell("build/games_csv games", dir.path);
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, first_lines.size()), first_lines);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 17);

  // The same program through pkg-config.
  if (std::system("command -v pkg-config >/dev/null 2>&1") == 0) {
    run_result pc = shell("c++ -o csv2 '" RK_SOURCE_DIR "/examples/games_csv.cpp' "
                          "$(PKG_CONFIG_PATH='" + prefix + "/lib/pkgconfig' pkg-config --cflags --libs rk)"
                          " && ./csv2 games",
                          dir.path);
    EXPECT_EQ(pc.status, 0) << pc.out;
    EXPECT_EQ(pc.out, csv.out);
  }
}

}  // namespace
