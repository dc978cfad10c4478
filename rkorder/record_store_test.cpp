/*
 * Tests the record store with sort_key records of 150 bytes, which gives 218 records per 32 KB
 * block. The tests cover where records land in their blocks, the 288-block limit, and the exact
 * messages printed on failure. They also check that a failing call leaves earlier records
 * unchanged. TearDown calls xalloc_fail_after(0, 0) before store_cleanup, so the allocation
 * failures some tests set up do not carry into the next test.
 */
#include "rkorder/record_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rkbase/runtime/alloc.h"
#include "rkorder/sort_key.h"

namespace {

struct RecordStore : testing::Test {
  void SetUp() override { ASSERT_EQ(store_init(sizeof(sort_key)), 0); }
  void TearDown() override {
    xalloc_fail_after(0, 0);
    store_cleanup();
  }
};

uint8_t* at(int32_t i) { return static_cast<uint8_t*>(store_ptr(i)); }

// Fills the whole record, so holds can notice a copy that moved only part of it.
void stamp(int32_t i, uint8_t v) { std::memset(at(i), v, sizeof(sort_key)); }

// Returns false for an unallocated record as well as for any byte that differs.
bool holds(int32_t i, uint8_t v) {
  const uint8_t* p = at(i);
  if (p == nullptr) return false;
  for (std::size_t k = 0; k < sizeof(sort_key); ++k)
    if (p[k] != v) return false;
  return true;
}

}  // namespace

TEST_F(RecordStore, SortKeysFill32KBlocksOf218) {
  // 32768 / 150 is 218, using 32700 bytes and leaving 68 unused at the block's end.
  EXPECT_EQ(store_records_per_block(sizeof(sort_key)), 218);
  auto* first = static_cast<uint8_t*>(store_alloc(0));
  ASSERT_NE(first, nullptr);
  for (std::size_t k = 0; k < sizeof(sort_key); ++k) ASSERT_EQ(first[k], 0);
  // Record 217 is the last slot of block 0; record 218 needs a block of its own.
  EXPECT_EQ(at(217), first + 217 * 150);
  // Record 218 belongs to block 1, and store_ptr never allocates.
  EXPECT_EQ(at(218), nullptr);
  ASSERT_NE(store_alloc(218), nullptr);
  EXPECT_EQ(at(435), at(218) + 217 * 150);
  EXPECT_EQ(at(436), nullptr);
  EXPECT_EQ(at(-1), nullptr);
}

TEST_F(RecordStore, OddRecordSizesRoundUpToEven) {
  // store_init first ends the store that SetUp made.
  ASSERT_EQ(store_init(3), 0);
  // A size of 3 rounds up to 4, and 32768 / 4 is 8192, so record 8192 is the first of block 1.
  EXPECT_EQ(store_records_per_block(3), 8192);
  ASSERT_NE(store_alloc(0), nullptr);
  EXPECT_EQ(at(1), at(0) + 4);
  EXPECT_EQ(at(8192), nullptr);
}

TEST_F(RecordStore, Record62783IsTheLastAndRecord62784IsRefused) {
  // 288 blocks × 218 records = 62784, filling every block.
  for (int32_t i = 0; i < 62784; ++i) ASSERT_NE(store_alloc(i), nullptr) << i;
  EXPECT_EQ(62783 % 218, 217);
  EXPECT_EQ(at(62783), at(62783 - 217) + 217 * 150);
  stamp(62783, 0x5A);
  testing::internal::CaptureStdout();
  EXPECT_EQ(store_alloc(62784), nullptr);
  EXPECT_EQ(store_alloc(-1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\nmemory exhausted\n");
  EXPECT_TRUE(holds(62783, 0x5A));
}

TEST_F(RecordStore, RefusedBlockKeepsEarlierRecordsUsable) {
  ASSERT_NE(store_alloc(0), nullptr);
  ASSERT_NE(store_alloc(218), nullptr);
  stamp(5, 1);
  stamp(300, 2);
  // Record 300 lies in block 1 (records 218..435).
  xalloc_fail_after(0, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(store_alloc(436), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "memory exhausted\n");
  EXPECT_EQ(at(436), nullptr);
  EXPECT_TRUE(holds(5, 1));
  EXPECT_TRUE(holds(300, 2));
  // The refusal is not remembered: memory that comes back can be used.
  EXPECT_NE(store_alloc(436), nullptr);
}

TEST_F(RecordStore, InitFailureReportsOnce) {
  xalloc_fail_after(0, 1);
  testing::internal::CaptureStdout();
  // The store's own allocations print nothing because log_quiet is set, so "memory initialization
  // error" appears once. The emptied store then refuses store_alloc with "memory exhausted".
  EXPECT_EQ(store_init(150), -1);
  EXPECT_EQ(store_alloc(0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "memory initialization error\nmemory exhausted\n");
}

TEST_F(RecordStore, SwapCopyGetPutAcrossBlocks) {
  ASSERT_NE(store_alloc(0), nullptr);
  // 218 × 7 = 1526 is the first record of block 7; b = 1626 is in the same block, and blocks 1..6
  // stay unallocated.
  ASSERT_NE(store_alloc(218 * 7), nullptr);
  const int32_t a = 3, b = 218 * 7 + 100;
  stamp(a, 0x11);
  stamp(b, 0x22);
  EXPECT_EQ(store_swap(a, b), 0);
  EXPECT_TRUE(holds(a, 0x22));
  EXPECT_TRUE(holds(b, 0x11));
  // Swapping a record with itself goes through scratch, so its bytes come back unchanged.
  EXPECT_EQ(store_swap(a, a), 0);
  EXPECT_TRUE(holds(a, 0x22));

  EXPECT_EQ(store_copy(b, a), 0);
  EXPECT_TRUE(holds(a, 0x11));

  uint8_t buf[sizeof(sort_key)];
  std::memset(buf, 0x33, sizeof buf);
  EXPECT_EQ(store_put(b, buf), 0);
  EXPECT_TRUE(holds(b, 0x33));
  std::memset(buf, 0, sizeof buf);
  EXPECT_EQ(store_get(a, buf), 0);
  EXPECT_EQ(buf[0], 0x11);
  // Byte 149 is the last byte of the 150-byte record.
  EXPECT_EQ(buf[149], 0x11);
}

TEST_F(RecordStore, MissingRecordsChangeNothing) {
  ASSERT_NE(store_alloc(0), nullptr);
  stamp(0, 0x44);
  uint8_t buf[sizeof(sort_key)] = {};
  testing::internal::CaptureStdout();
  // Each failing call prints one "memory error". store_swap locates both records before copying
  // anything.
  EXPECT_EQ(store_swap(0, 218), -1);
  EXPECT_EQ(store_copy(218, 0), -1);
  EXPECT_EQ(store_copy(0, 218), -1);
  EXPECT_EQ(store_get(218, buf), -1);
  EXPECT_EQ(store_put(-5, buf), -1);
  std::string line = "memory error\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line + line + line + line);
  EXPECT_TRUE(holds(0, 0x44));
  // A failed store_get leaves buf untouched.
  EXPECT_EQ(buf[0], 0);
}

TEST_F(RecordStore, InitAfterCleanupStartsEmpty) {
  ASSERT_NE(store_alloc(1000), nullptr);
  stamp(1000, 7);
  EXPECT_EQ(store_cleanup(), 0);
  EXPECT_EQ(at(1000), nullptr);
  ASSERT_EQ(store_init(sizeof(sort_key)), 0);
  EXPECT_EQ(at(1000), nullptr);
  EXPECT_EQ(at(0), nullptr);
  auto* p = static_cast<uint8_t*>(store_alloc(1000));
  ASSERT_NE(p, nullptr);
  // After re-initialisation the block is new and zero; nothing of the stamped 7 remains.
  EXPECT_EQ(p[0], 0);
}
