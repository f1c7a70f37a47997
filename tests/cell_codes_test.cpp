#include <gtest/gtest.h>
#include "board/cell_codes.h"
TEST(CellCodes, Highest) { EXPECT_EQ(code_for_entry(8, 12), 0xDA); }
