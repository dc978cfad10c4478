// import_games when its record or buffers cannot be allocated: -1 (exit
// status 255), nothing written, nothing left allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rkbase/runtime/log.h"
#include "rkbase/store/db.h"
#include "rktext/import.h"
#include "rktext/options.h"
#include "rktext/text_run.h"
#include "testsupport/alloc_faults.h"
#include "testsupport/tmpdir.h"

namespace {

TEST(ImportMemory, EachAllocationFailureEndsTheImport) {
  // Four allocations: the importer, the game record, its move and comment
  // buffers.
  for (int ok = 0; ok < 4; ++ok) {
    temp_dir dir;
    ASSERT_TRUE(write_file(dir.file("in.pgn"), "[Event \"E\"]\n1. e4 1-0\n"));
    text_options options;
    options.quiet = true;
    options.text_name = "in.pgn";
    log_sink sink;
    text_run run;
    run.db = db_create(sink, dir.file("games").c_str());
    ASSERT_NE(run.db, nullptr);
    run.text = std::fopen(dir.file("in.pgn").c_str(), "r");
    ASSERT_NE(run.text, nullptr);
    testing::internal::CaptureStdout();
    xalloc_fail_after(ok, 1);
    const int r = import_games(sink, options, run);
    xalloc_fail_after(0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, -1) << ok;
    EXPECT_EQ(out, "memory exhausted\n") << ok;
    EXPECT_EQ(run.db->count, 0u);
    db_close(run.db);
    std::fclose(run.text);
    EXPECT_EQ(read_file(dir.file("games.cbf")), "");
  }
}

}  // namespace
