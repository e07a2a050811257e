// Divides a rectangle into equal cells by columns and rows, row by row. Each cell starts
// at its proportional position and has the common (truncated) width and height, so when
// the size does not divide evenly some pixel rows or columns belong to no cell.
#pragma once

#include "platform/paint/Geometry.h"
#include "support/LockedList.h"

class CCellGrid {
public:
    explicit CCellGrid(const CIntRect& rcFrame) : m_rcFrame(rcFrame) {}
    CCellGrid(const CCellGrid&) = delete;
    CCellGrid& operator=(const CCellGrid&) = delete;
    virtual ~CCellGrid();

    // A count below 1 is ignored: the previous cells stay.
    void Split(int nCols, int nRows);
    // The cell at index col + row * columns; the empty rectangle where there is none.
    // Column and row are not checked one by one: a column past the last names the
    // first cell of the next row.
    CIntRect GetCell(int nCol, int nRow) const;

    const CIntRect m_rcFrame;
    int m_nCols = 0;
    int m_nRows = 0;
    CLockedList<CIntRect> m_Cells;
};
