/*
 * Splits the frame into a list of cells, row by row, and looks one up by column and row.
 */
#include "game/CellGrid.h"

#include <cstdint>
#include <limits>

CCellGrid::~CCellGrid() {
    m_Cells.DeleteAll();
}

void CCellGrid::Split(int nCols, int nRows) {
    // The check comes before DeleteAll, so a bad count leaves the old cells and sizes untouched.
    if (nCols < 1 || nRows < 1)
        return;
    m_Cells.DeleteAll();
    m_nCols = nCols;
    m_nRows = nRows;
    // Products in 64 bits: for any frame that fits a window they equal the 32-bit ones.
    const int64_t nW = int64_t{m_rcFrame.right} - m_rcFrame.left;
    const int64_t nH = int64_t{m_rcFrame.bottom} - m_rcFrame.top;
    const int64_t nCellW = nW / nCols;
    const int64_t nCellH = nH / nRows;
    for (int nRow = 0; nRow < nRows; ++nRow) {
        for (int nCol = 0; nCol < nCols; ++nCol) {
            CIntRect* pCell = m_Cells.AddNew();
            // A 100-pixel frame in 3 columns gives lefts 0, 33 and 66, each 33 wide, so pixel
            // column 99 lies in no cell.
            const int64_t nLeft = m_rcFrame.left + nW * nCol / nCols;
            const int64_t nTop = m_rcFrame.top + nH * nRow / nRows;
            pCell->left = ClampToInt32(nLeft);
            pCell->right = ClampToInt32(nLeft + nCellW);
            pCell->top = ClampToInt32(nTop);
            pCell->bottom = ClampToInt32(nTop + nCellH);
        }
    }
}

CIntRect CCellGrid::GetCell(int nCol, int nRow) const {
    // With 3 columns, (4, 0) gives index 4, column 1 of row 1; past the last cell GetAt answers
    // null, which also yields the empty rectangle.
    const int64_t nIndex = int64_t{nCol} + int64_t{nRow} * m_nCols;
    if (nIndex < 0 || nIndex > std::numeric_limits<int>::max())
        return {};
    const CIntRect* pCell = m_Cells.GetAt(static_cast<int>(nIndex));
    return pCell ? *pCell : CIntRect{};
}
