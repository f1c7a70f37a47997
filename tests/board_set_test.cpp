#include <gtest/gtest.h>
#include "board/board_set.h"
TEST(BoardSet, Empty) { EXPECT_EQ(board_index(nullptr), 0); }
