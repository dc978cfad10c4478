/*
 * Tests of opening, creating, renaming and deleting a database on real files in temporary
 * directories. Each test writes the two files byte by byte (be32, bytes, index_bytes), calls the
 * store, and checks the returned game_db, the exact text captured by output_of, and the file bytes
 * afterwards, so that a write a call should not make shows up. Most tables run once per db_mode,
 * since the modes open and lock the files differently. SCOPED_TRACE names the failing case.
 */
#include "rkbase/store/db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rkbase/runtime/log.h"
#include "rkbase/store/index.h"
#include "testsupport/db/store_testing.h"

namespace {

// Both modes are tried because read_only opens with "rb" and a shared lock, read_write with "r+b"
// and an exclusive lock.
constexpr db_mode both_modes[] = {db_mode::read_only, db_mode::read_write};

TEST_F(StoreTest, OpensTheFilesWhateverTheCaseOfTheirNames) {
  ASSERT_TRUE(write_file(dir.file("games.cbf"), "G"));
  // The two files differ in letter case from each other and from every name tried below; the index
  // describes one game ending at offset 1, the length of "G".
  ASSERT_TRUE(write_file(dir.file("Games.CBI"), index_bytes({0, 1})));
  for (const db_mode mode : both_modes)
    for (const char* name : {"GAMES", "games", "Games.cbi", "gAmEs.CBF"}) {
      SCOPED_TRACE(name);
      game_db* db = nullptr;
      std::string out = output_of([&] { db = db_open(sink, dir.file(name).c_str(), mode); });
      ASSERT_NE(db, nullptr);
      EXPECT_EQ(out, "");
      EXPECT_EQ(db->count, 1u);
      // The handles keep each file's name as found on disk, not as given.
      EXPECT_EQ(std::string(db->games->name), dir.file("games.cbf"));
      EXPECT_EQ(std::string(db->index->name), dir.file("Games.CBI"));
      EXPECT_EQ(index_game_offset(db, 2), 1u);
      EXPECT_EQ(db_close(db), 0);
    }
  EXPECT_EQ(db_close(nullptr), -1);
}

TEST_F(StoreTest, MissingOrUnreadableFilesGiveOneMessageAndWriteNothing) {
  struct {
    const char* games;  // contents, or null for none, or "/" for a directory in its place
    const char* index;
    std::string failing;
  } cases[] = {
      {nullptr, nullptr, "games.cbf"},
      {"G", nullptr, "games.cbi"},
      {nullptr, "\0\0\0\1\0\0\0\2", "games.cbf"},
      {"/", "\0\0\0\1\0\0\0\2", "games.cbf"},
      {"G", "/", "games.cbi"},
  };
  for (const db_mode mode : both_modes)
    for (const auto& c : cases) {
      temp_dir d;
      SCOPED_TRACE(c.failing);
      // put makes a directory for "/", nothing for null, or a file; index contents are taken as
      // exactly 8 bytes because the literals hold NUL bytes that would end a C string.
      auto put = [&](const char* what, const std::string& file) {
        if (what == nullptr) return;
        if (std::string(what) == "/")
          ASSERT_EQ(mkdir(d.file(file).c_str(), 0777), 0);
        else
          ASSERT_TRUE(write_file(d.file(file), file == "games.cbi" ? std::string(what, 8) : what));
      };
      put(c.games, "games.cbf");
      put(c.index, "games.cbi");
      // Only a plain games file can be read back to show it was left unchanged.
      bool games_plain = c.games != nullptr && std::string(c.games) != "/";
      std::string games_before = games_plain ? read_file(d.file("games.cbf")) : "";
      game_db* db = nullptr;
      std::string out = output_of([&] { db = db_open(sink, d.file("games").c_str(), mode); });
      EXPECT_EQ(db, nullptr);
      // The games file is opened before the index, so with both missing only games.cbf is named,
      // and the index is never tried.
      EXPECT_EQ(out, "error opening file \"" + d.file(c.failing) + "\"\n");
      if (games_plain) {
        EXPECT_EQ(read_file(d.file("games.cbf")), games_before);
      }
      // A failed open must not create the missing file, in either mode.
      if (c.index == nullptr) {
        EXPECT_FALSE(file_exists(d.file("games.cbi")));
      }
      if (c.games == nullptr) {
        EXPECT_FALSE(file_exists(d.file("games.cbf")));
      }

      // A program that reports the failure in its own words silences the library.
      {
        // With the sink silenced these failures print nothing at all; only refusals (in use,
        // interrupted sort) would still be printed.
        log_silence silence(sink);
        out = output_of([&] { db = db_open(sink, d.file("games").c_str(), mode); });
      }
      EXPECT_EQ(db, nullptr);
      EXPECT_EQ(out, "");
    }
}

TEST_F(StoreTest, IndexThatCannotDescribeItsCountIsRefused) {
  struct {
    std::string index;
    bool opens;
    uint32_t count;
  } cases[] = {
      {"", false, 0},
      {bytes({0, 0, 1}), false, 0},
      {be32(1), false, 0},                       // entry 1 missing
      {be32(1) + bytes({0, 0, 2}), false, 0},    // 7 bytes
      {be32(1) + be32(2), true, 0},              // the empty database
      {be32(0) + be32(2) + be32(3), false, 0},   // count -1
      {be32(10) + be32(2) + be32(3), false, 0},  // claims 9 games
      {be32(3) + be32(2) + be32(3), false, 0},   // 2 games need 4 entries
      {be32(3) + be32(2) + be32(3) + be32(4), true, 2},
      {be32(2) + be32(2) + be32(3) + be32(4), true, 1},  // spare entries are harmless
  };
  for (const db_mode mode : both_modes)
    for (const auto& c : cases) {
      SCOPED_TRACE(c.index.size());
      // Both files are rewritten at the base name for every case, so no case depends on the one
      // before.
      ASSERT_TRUE(write_file(cbf(), "games"));
      ASSERT_TRUE(write_file(cbi(), c.index));
      game_db* db = nullptr;
      std::string out = output_of([&] { db = db_open(sink, base().c_str(), mode); });
      // A case opens only when the index has 8 bytes or more and count + 2 entries fit: be32(3)
      // claims 2 games, needing 4 entries or 16 bytes, so the 12-byte case is damaged and the
      // 16-byte one opens with count 2.
      if (c.opens) {
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(out, "");
        EXPECT_EQ(db->count, c.count);
        db_close(db);
      } else {
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(out, "index file \"" + cbi() + "\" is damaged\n");
      }
      // Both files are compared whether or not the case opened: opening and closing, even
      // read_write, write nothing.
      EXPECT_EQ(read_file(cbf()), "games");
      EXPECT_EQ(read_file(cbi()), c.index);
    }
}

TEST_F(StoreTest, ReadOnlyOpeningWritesNothing) {
  ASSERT_TRUE(write_file(cbf(), "G"));
  ASSERT_TRUE(write_file(cbi(), index_bytes({0, 1})));
  game_db* db = db_open(sink, base().c_str(), db_mode::read_only);
  ASSERT_NE(db, nullptr);
  // A count changed in memory gives index_write_count different bytes to write, so a write that
  // got through would show in the file.
  db->count = 5;
  int r = 0;
  std::string out = output_of([&] { r = index_write_count(db); });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(out, "error writing file \"" + cbi() + "\"\n");
  out = output_of([&] { r = static_cast<int>(file_write(db->games, "x", 1)); });
  // file_write gives the number of bytes written, here 0, rather than -1.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out, "error writing file \"" + cbf() + "\"\n");
  db_close(db);
  EXPECT_EQ(read_file(cbf()), "G");
  EXPECT_EQ(read_file(cbi()), index_bytes({0, 1}));
}

TEST_F(StoreTest, OpenOrCreateCreatesOnlyWhereNeitherFileExists) {
  const std::string none = "<no file>";
  // Creation writes these same bytes, be32(1) + be32(2), so a created database can be compared
  // against empty_index.
  const std::string empty_index = index_bytes({0});
  const struct {
    std::string games;  // contents, or none
    std::string index;
    bool quiet;
    bool opens;
    std::string out;  // NAME stands for the name given
  } cases[] = {
      {"G", index_bytes({0, 1}), false, true, ""},
      {none, none, false, true, "creating database NAME\n"},
      {none, none, true, true, ""},
      {"G", none, false, false, "error opening database NAME\n"},
      {none, empty_index, true, false, "error opening database NAME\n"},
      {"G", "x", false, false, "error opening database NAME\n"},  // damaged index
  };
  for (const auto& c : cases) {
    temp_dir d;
    const std::string name = d.file("games");
    SCOPED_TRACE(c.out + " " + c.games + " " + c.index);
    if (c.games != none) {
      ASSERT_TRUE(write_file(name + ".cbf", c.games));
    }
    if (c.index != none) {
      ASSERT_TRUE(write_file(name + ".cbi", c.index));
    }
    game_db* db = nullptr;
    const std::string out = output_of([&] { db = db_open_or_create(sink, name.c_str(), c.quiet); });
    std::string expected = c.out;
    // The expected text names the temporary path, known only inside the loop.
    if (auto at = expected.find("NAME"); at != std::string::npos) expected.replace(at, 4, name);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(db != nullptr, c.opens);
    if (db != nullptr) {
      // Writing the count proves the database is open for writing; it writes back the count it
      // read, so the file comparison below still holds.
      EXPECT_EQ(index_write_count(db), 0);  // open for writing; the count is unchanged
    }
    db_close(db);
    // Nothing is emptied, and nothing is created beside a file that is there.
    auto contents = [&](const std::string& file) {
      return file_exists(file) ? read_file(file) : none;
    };
    // Only the case with neither file creates; there the games file ends empty and the index holds
    // the empty index.
    const bool created = c.games == none && c.index == none;
    EXPECT_EQ(contents(name + ".cbf"), created ? "" : c.games);
    EXPECT_EQ(contents(name + ".cbi"), created ? empty_index : c.index);
  }
}

TEST_F(StoreTest, ExistsAnyWhateverTheCase) {
  EXPECT_FALSE(db_exists_any(sink, base().c_str()));
  ASSERT_TRUE(write_file(dir.file("Games.CBF"), "x"));
  EXPECT_TRUE(db_exists_any(sink, dir.file("GAMES").c_str()));
  // A .cbi extension is dropped and both files are looked for; the .pgn one below stays part of
  // the name.
  EXPECT_TRUE(db_exists_any(sink, dir.file("games.cbi").c_str()));
  EXPECT_FALSE(db_exists_any(sink, dir.file("games.pgn").c_str()))
      << "games.pgn.cbf is another database";
  ASSERT_EQ(unlink(dir.file("Games.CBF").c_str()), 0);
  // An empty index counts as existing: presence alone decides, not contents.
  ASSERT_TRUE(write_file(dir.file("games.cbi"), ""));
  EXPECT_TRUE(db_exists_any(sink, dir.file("GAMES").c_str()));
  EXPECT_FALSE(db_exists_any(sink, dir.file("other").c_str()));
}

TEST_F(StoreTest, CreateWritesTheEmptyIndexOverExistingFiles) {
  ASSERT_TRUE(write_file(cbf(), "old games"));
  // An index claiming four games is not kept or extended: creation empties both files before
  // writing the empty index.
  ASSERT_TRUE(write_file(cbi(), be32(5) + be32(2)));
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->count, 0u);
  db_close(db);
  EXPECT_EQ(read_file(cbf()), "");
  EXPECT_EQ(read_file(cbi()), be32(1) + be32(2));

  // In a directory that does not exist the games file fails first, so only its name is reported.
  std::string missing_dir = dir.file("no/such");
  std::string out = output_of([&] { db = db_create(sink, missing_dir.c_str()); });
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(out, "error opening file \"" + missing_dir + ".cbf\"\n");
}

TEST_F(StoreTest, RenameKeepsBothFilesOpenAndTogether) {
  game_db* db = db_create(sink, base().c_str());
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(file_write(db->games, "abc", 3), 3);
  ASSERT_EQ(db_rename(db, "backup"), 0);
  EXPECT_EQ(std::string(db->games->name), dir.file("backup.cbf"));
  EXPECT_EQ(std::string(db->index->name), dir.file("backup.cbi"));
  // Positions survive the rename: 3 after the write, and 8 in the index after the two entries
  // creation wrote.
  EXPECT_EQ(file_tell(db->games), 3);
  EXPECT_EQ(file_tell(db->index), 8);
  EXPECT_FALSE(db_exists_any(sink, base().c_str()));

  // Only the index name is taken: the games file must not stay renamed alone.
  ASSERT_TRUE(write_file(dir.file("OLD.CBI"), "someone else's"));
  std::string out = output_of([&] { EXPECT_EQ(db_rename(db, "old"), -1); });
  EXPECT_EQ(out, "error renaming file \"" + dir.file("backup.cbi") + "\" to \"" +
                     dir.file("old.cbi") + "\"\n");
  EXPECT_EQ(std::string(db->games->name), dir.file("backup.cbf"));
  EXPECT_EQ(std::string(db->index->name), dir.file("backup.cbi"));
  EXPECT_TRUE(file_exists(dir.file("backup.cbf")));
  EXPECT_FALSE(file_exists(dir.file("old.cbf")));
  // The other program's file under the wanted name is left as it was.
  EXPECT_EQ(read_file(dir.file("OLD.CBI")), "someone else's");

  // db_delete leaves the record allocated, so the test frees it once both files are gone.
  EXPECT_EQ(db_delete(db), 0);
  EXPECT_EQ(db->games, nullptr);
  EXPECT_FALSE(file_exists(dir.file("backup.cbf")));
  EXPECT_FALSE(file_exists(dir.file("backup.cbi")));
  std::free(db);
}

}  // namespace
