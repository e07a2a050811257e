/*
 * Checks how a frame is split into equal cells and how cells are looked up by column and row. Bad
 * counts or lookups off the grid give empty rectangles.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/CellGrid.h"

namespace {

// Collects the cells in row-major order, index i giving column i % m_nCols and row i / m_nCols.
std::vector<CIntRect> Cells(const CCellGrid& grid) {
    std::vector<CIntRect> cells;
    for (int i = 0; i < grid.m_nCols * grid.m_nRows; ++i)
        cells.push_back(grid.GetCell(i % grid.m_nCols, i / grid.m_nCols));
    return cells;
}

TEST(CellGrid, CellsStartProportionallyWithTheCommonSize) {
    struct {
        CIntRect rcFrame;
        int nCols, nRows;
        std::vector<CIntRect> cells;
    } const cases[] = {
        {{98, 175, 102, 225},
         1,
         5,
         {{98, 175, 102, 185},
          {98, 185, 102, 195},
          {98, 195, 102, 205},
          {98, 205, 102, 215},
          {98, 215, 102, 225}}},
        // 10 / 3: lefts 0, 3, 6, all 3 wide, so column 9 belongs to no cell.
        {{0, 0, 10, 10},
         3,
         3,
         {{0, 0, 3, 3},
          {3, 0, 6, 3},
          {6, 0, 9, 3},
          {0, 3, 3, 6},
          {3, 3, 6, 6},
          {6, 3, 9, 6},
          {0, 6, 3, 9},
          {3, 6, 6, 9},
          {6, 6, 9, 9}}},
        // 7 / 4: tops 0, 1, 3, 5, all 1 tall.
        {{0, 0, 10, 7}, 1, 4, {{0, 0, 10, 1}, {0, 1, 10, 2}, {0, 3, 10, 4}, {0, 5, 10, 6}}},
        // Negative coordinates divide toward zero too.
        {{-10, -7, 0, 0}, 3, 1, {{-10, -7, -7, 0}, {-7, -7, -4, 0}, {-4, -7, -1, 0}}},
    };
    // Each cell's offset from the frame's left is col × width / cols and its width is width /
    // cols, in integer division; rows work the same way. With 7 rows split in 4, the tops are 0,
    // 7/4 = 1, 14/4 = 3 and 21/4 = 5, each 7/4 = 1 tall.
    for (const auto& c : cases) {
        CCellGrid grid(c.rcFrame);
        grid.Split(c.nCols, c.nRows);
        EXPECT_EQ(Cells(grid), c.cells) << c.nCols << "x" << c.nRows;
        EXPECT_EQ(grid.m_Cells.GetCount(), c.nCols * c.nRows);
    }
}

TEST(CellGrid, BadCountsAreIgnoredAndMissingCellsAreEmpty) {
    CCellGrid grid({0, 0, 10, 10});
    EXPECT_EQ(grid.GetCell(0, 0), CIntRect{}) << "no Split yet";

    grid.Split(3, 3);
    // Column 3 of row 0 reads as the first cell of row 1, so a column past the last is not
    // rejected on its own.
    EXPECT_EQ(grid.GetCell(3, 0), (CIntRect{0, 3, 3, 6})) << "column past the last: next row";
    struct {
        int nCol, nRow;
    } const missing[] = {{0, 3}, {-1, 0}, {0, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 0}, {0, INT_MIN}};
    for (const auto& m : missing)
        EXPECT_EQ(grid.GetCell(m.nCol, m.nRow), CIntRect{}) << m.nCol << "," << m.nRow;

    const std::vector<CIntRect> before = Cells(grid);
    // Counts of zero or below keep the earlier 3 × 3 split, its counts and its cells.
    for (auto [nCols, nRows] : {std::pair{0, 5}, {5, 0}, {-1, -1}, {INT_MIN, 3}}) {
        grid.Split(nCols, nRows);
        EXPECT_EQ(grid.m_nCols, 3);
        EXPECT_EQ(grid.m_nRows, 3);
        EXPECT_EQ(Cells(grid), before);
    }
}

} // namespace
