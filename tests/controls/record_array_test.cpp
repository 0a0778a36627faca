// The chart's row store: records kept in the index or in pool cells, index growth, cell reuse,
// refusals that change nothing, and handles that name no array.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "controls/record_array.h"

namespace controls {
namespace {

using Row = std::array<std::uint8_t, 70>;

Row MakeRow(std::uint8_t fill) {
    Row row;
    row.fill(fill);
    return row;
}

class RecordArrayTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(LiveStoreHeaders(), headers_before_) << "every header freed"; }
    std::size_t headers_before_ = LiveStoreHeaders();
};

TEST_F(RecordArrayTest, FourByteRecordsLiveInTheIndexWithoutAPool) {
    StoreHandle h = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 4, 100, 10, &h), kStoreDone);
    RecordArrayInfo info;
    ASSERT_TRUE(RecordArrayDescribe(h, &info));
    EXPECT_FALSE(info.indirect);
    EXPECT_EQ(info.pool, 0u);
    const std::uint32_t value = 0xA1B2C3D4;
    std::uint32_t position = 99;
    ASSERT_EQ(RecordArrayAppend(h, &value, &position), kStoreDone);
    EXPECT_EQ(position, 0u);
    std::uint32_t slot = 0;
    ASSERT_TRUE(RecordArraySlot(h, 0, &slot));
    EXPECT_EQ(slot, value);
    std::uint32_t back = 0;
    EXPECT_EQ(RecordArrayGet(h, &back, 0), kStoreDone);
    EXPECT_EQ(back, value);
    EXPECT_EQ(RecordArrayDestroy(h), kStoreDone);
}

TEST_F(RecordArrayTest, SortedKeysGoAfterEqualOnesAndAreFound) {
    StoreHandle h = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArraySortedKeys, 4, 100, 10, &h), kStoreDone);
    std::uint32_t position = 0;
    for (std::uint32_t key : {5u, 1u, 5u, 3u}) ASSERT_EQ(RecordArrayAppend(h, &key, &position), kStoreDone);
    const std::uint32_t key = 5;
    ASSERT_EQ(RecordArrayAppend(h, &key, &position), kStoreDone);
    EXPECT_EQ(position, 4u) << "after both fives";
    std::uint32_t found = 0;
    EXPECT_EQ(RecordArrayFind(h, 3, &found), kStoreDone);
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(RecordArrayFind(h, 4, &found), kStoreKeyAbsent);
    StoreHandle wrong = 0;
    EXPECT_NE(RecordArrayCreate(kRecordArraySortedKeys, 8, 100, 10, &wrong), kStoreDone) << "keys are 4 bytes";
    RecordArrayDestroy(h);
}

TEST_F(RecordArrayTest, TheIndexGrowsBy256AndKeepsWhatItHeld) {
    StoreHandle h = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 70, 5000, 5000, &h), kStoreDone);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(RecordArrayAppend(h, MakeRow(static_cast<std::uint8_t>(i)).data(), nullptr), kStoreDone);
    RecordArrayInfo info;
    RecordArrayDescribe(h, &info);
    EXPECT_EQ(info.slots, 256u);
    ASSERT_EQ(RecordArrayAppend(h, MakeRow(0xEE).data(), nullptr), kStoreDone);
    RecordArrayDescribe(h, &info);
    EXPECT_EQ(info.slots, 512u);
    EXPECT_EQ(RecordArrayCount(h), 257u);
    Row row{};
    for (int i : {0, 100, 255}) {
        ASSERT_EQ(RecordArrayGet(h, row.data(), static_cast<std::uint32_t>(i)), kStoreDone);
        EXPECT_EQ(row, MakeRow(static_cast<std::uint8_t>(i)));
    }
    ASSERT_EQ(RecordArrayGet(h, row.data(), 256), kStoreDone);
    EXPECT_EQ(row, MakeRow(0xEE));
    RecordArrayDestroy(h);
}

TEST_F(RecordArrayTest, AFreedCellIsReusedFirst) {
    StoreHandle h = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 70, 5000, 5000, &h), kStoreDone);
    for (std::uint8_t i = 1; i <= 3; ++i) RecordArrayAppend(h, MakeRow(i).data(), nullptr);
    ASSERT_EQ(RecordArrayDelete(h, 0), kStoreDone);
    ASSERT_EQ(RecordArrayAppend(h, MakeRow(9).data(), nullptr), kStoreDone);
    std::uint32_t cell = 99;
    ASSERT_TRUE(RecordArraySlot(h, 2, &cell));
    EXPECT_EQ(cell, 0u);
    Row row{};
    RecordArrayGet(h, row.data(), 0);
    EXPECT_EQ(row, MakeRow(2));
    RecordArrayInfo info;
    RecordArrayDescribe(h, &info);
    CellPoolInfo pool;
    ASSERT_TRUE(CellPoolDescribe(info.pool, &pool));
    EXPECT_EQ(pool.cells_per_block, 936u) << "65535 / 70";
    EXPECT_EQ(pool.in_use, 3u);
    RecordArrayDestroy(h);
}

TEST_F(RecordArrayTest, RefusalsChangeNothing) {
    StoreHandle h = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 70, 3, 8, &h), kStoreDone);
    for (std::uint8_t i = 1; i <= 3; ++i) ASSERT_EQ(RecordArrayAppend(h, MakeRow(i).data(), nullptr), kStoreDone);

    Row untouched = MakeRow(0x5A);
    Row buffer = untouched;
    struct Case {
        const char* what;
        int result;
    };
    const Case cases[] = {
        {"append beyond the limit", RecordArrayAppend(h, MakeRow(7).data(), nullptr)},
        {"insert beyond the limit", RecordArrayInsert(h, MakeRow(7).data(), 0)},
        {"get at Count", RecordArrayGet(h, buffer.data(), 3)},
        {"set at Count", RecordArraySet(h, MakeRow(7).data(), 3)},
        {"delete at Count", RecordArrayDelete(h, 3)},
        {"a lower limit", RecordArraySetLimit(h, 2)},
        {"move from Count", RecordArrayMove(h, 3, 0)},
    };
    for (const Case& c : cases) EXPECT_NE(c.result, kStoreDone) << c.what;
    EXPECT_EQ(buffer, untouched) << "a refused get leaves the buffer as it was";
    EXPECT_EQ(RecordArrayCount(h), 3u);
    Row row{};
    for (std::uint8_t i = 0; i < 3; ++i) {
        RecordArrayGet(h, row.data(), i);
        EXPECT_EQ(row, MakeRow(static_cast<std::uint8_t>(i + 1)));
    }

    ASSERT_EQ(RecordArraySetLimit(h, 4), kStoreDone);
    EXPECT_NE(RecordArrayInsert(h, MakeRow(7).data(), 5), kStoreDone) << "a position above Count";
    EXPECT_EQ(RecordArrayInsert(h, MakeRow(7).data(), 3), kStoreDone) << "at Count appends";
    ASSERT_EQ(RecordArrayMove(h, 3, 0), kStoreDone);
    RecordArrayGet(h, row.data(), 0);
    EXPECT_EQ(row, MakeRow(7));

    StoreHandle bad = 0;
    EXPECT_NE(RecordArrayCreate(kRecordArrayInOrder, 0, 10, 8, &bad), kStoreDone) << "record size 0";
    EXPECT_NE(RecordArrayCreate(kRecordArrayInOrder, 70, 0xFFFFFFFFu, 8, &bad), kStoreDone) << "limit -1";
    EXPECT_EQ(RecordArrayClear(h), kStoreDone);
    EXPECT_EQ(RecordArrayCount(h), 0u);
    RecordArrayDestroy(h);
}

TEST_F(RecordArrayTest, AHandleThatNamesNoArrayIsRefusedByEveryOperation) {
    StoreHandle array = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 70, 10, 8, &array), kStoreDone);
    RecordArrayAppend(array, MakeRow(1).data(), nullptr);
    RecordArrayInfo info;
    RecordArrayDescribe(array, &info);
    StoreHandle destroyed = 0;
    ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, 70, 10, 8, &destroyed), kStoreDone);
    RecordArrayDestroy(destroyed);

    // A pool's header ("MOM1"), a destroyed array, a made-up number, the null handle.
    for (StoreHandle foreign : {info.pool, destroyed, StoreHandle{0x12345}, StoreHandle{0}}) {
        Row buffer = MakeRow(0x33);
        std::uint32_t position = 0;
        EXPECT_NE(RecordArrayAppend(foreign, MakeRow(2).data(), &position), kStoreDone);
        EXPECT_NE(RecordArrayInsert(foreign, MakeRow(2).data(), 0), kStoreDone);
        EXPECT_NE(RecordArrayDelete(foreign, 0), kStoreDone);
        EXPECT_NE(RecordArrayClear(foreign), kStoreDone);
        EXPECT_EQ(RecordArrayCount(foreign), 0u);
        EXPECT_NE(RecordArrayGet(foreign, buffer.data(), 0), kStoreDone);
        EXPECT_NE(RecordArraySet(foreign, buffer.data(), 0), kStoreDone);
        EXPECT_NE(RecordArraySetLimit(foreign, 100), kStoreDone);
        EXPECT_NE(RecordArrayMove(foreign, 0, 0), kStoreDone);
        EXPECT_NE(RecordArrayFind(foreign, 0, &position), kStoreDone);
        EXPECT_NE(RecordArrayDestroy(foreign), kStoreDone);
        EXPECT_EQ(buffer, MakeRow(0x33));
    }
    // An array's header is no pool.
    std::uint32_t cell = 0;
    EXPECT_EQ(CellPoolAlloc(array, MakeRow(1).data(), 70, &cell), 0);
    EXPECT_EQ(CellPoolDestroy(array), array);
    EXPECT_EQ(RecordArrayCount(array), 1u) << "the array survived it all";
    RecordArrayDestroy(array);
}

// Freed cells are taken again lowest first, before the cells never taken, across the pool's
// growth; a cell freed after that is the next one taken.
TEST_F(RecordArrayTest, FreedCellsAreTakenLowestFirstThenTheUntouchedOnes) {
    const StoreHandle pool = CellPoolCreate(2, 8, 0, 8);
    ASSERT_NE(pool, 0u);
    const std::uint64_t data = 7;
    std::uint32_t cell = 0;
    for (int i = 0; i < 12; ++i) ASSERT_NE(CellPoolAlloc(pool, &data, 8, &cell), 0);
    for (const std::uint32_t freed : {9u, 2u, 11u, 5u}) ASSERT_NE(CellPoolFree(freed, pool), 0);
    std::vector<std::uint32_t> taken;
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(CellPoolAlloc(pool, &data, 8, &cell), 0);
        taken.push_back(cell);
    }
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{2, 5, 9, 11, 12, 13, 14}));
    ASSERT_NE(CellPoolFree(3, pool), 0);
    ASSERT_NE(CellPoolAlloc(pool, &data, 8, &cell), 0);
    EXPECT_EQ(cell, 3u);
    CellPoolInfo info;
    ASSERT_TRUE(CellPoolDescribe(pool, &info));
    EXPECT_EQ(info.in_use, 15u);
    EXPECT_EQ(info.capacity, 16u);
    EXPECT_EQ(CellPoolDestroy(pool), 0u);
}

TEST_F(RecordArrayTest, PoolRefusals) {
    EXPECT_EQ(CellPoolCreate(0, 70, 0, 8), 0u) << "flags without 2";
    EXPECT_EQ(CellPoolCreate(2, 0, 0, 8), 0u) << "cell size 0";
    StoreHandle pool = CellPoolCreate(2, 8, 0, 3);
    ASSERT_NE(pool, 0u);
    CellPoolInfo info;
    CellPoolDescribe(pool, &info);
    EXPECT_EQ(info.capacity, 3u);
    EXPECT_EQ(info.grow_by, 8u) << "growth of at least 8";
    const std::uint64_t data = 0x1122334455667788;
    std::uint32_t cell = 0;
    EXPECT_EQ(CellPoolAlloc(pool, &data, 4, &cell), 0) << "a size other than the cell's";
    for (int i = 0; i < 4; ++i) ASSERT_NE(CellPoolAlloc(pool, &data, 8, &cell), 0);
    CellPoolDescribe(pool, &info);
    EXPECT_EQ(info.capacity, 11u);
    std::uint64_t back = 0;
    EXPECT_EQ(CellPoolRead(pool, &back, 8, 4), 0) << "a cell not in use";
    EXPECT_EQ(CellPoolRead(pool, &back, 8, 11), 0) << "a cell beyond the capacity";
    EXPECT_NE(CellPoolFree(3, pool), 0);
    EXPECT_EQ(CellPoolFree(3, pool), 0) << "freed twice";
    EXPECT_EQ(CellPoolWrite(pool, &data, 8, 3), 0);
    EXPECT_EQ(CellPoolDestroy(pool), 0u);
}

}  // namespace
}  // namespace controls
