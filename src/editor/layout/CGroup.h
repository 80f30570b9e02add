#pragma once
#include <map>
#include <vector>

#include "editor/visual/CPaintObject.h"

/// A grid: each child sits in a row and a column. Rows are as tall as their tallest child,
/// columns as wide as their widest, with a gap after each. A grid given more room than it
/// needs gives the extra width to the column of its last child that fills its column's width,
/// and the extra height to the row of its last child that fills its row's height.
class CGroup : public CPaintObject {
public:
    static constexpr int kColumnGap = 2;
    static constexpr int kRowGap = 4;
    /// The colour of the lines drawn between rows and columns, when asked for.
    static constexpr std::uint32_t kLineColour = 0xC8C8C8;

    /// Puts `child` in column 0 of a new row below every row so far.
    void AddChild(CVisualOb* child, bool atFront) override;
    /// Puts `child` at (`row`, `column`), both from 0.
    void AddChildAt(CVisualOb* child, int row, int column);
    /// Draws a line in the middle of each gap between rows and/or columns.
    void SetLines(bool betweenRows, bool betweenColumns);

    /// The room every row and column needs, gaps included.
    Extent GetExtent() override;
    /// A move only moves; a new size lays the children out again, never smaller than the
    /// extent.
    void SetRect(const GfxRect& rect) override;
    void DrawSelf(DrawContext& dc) override;
    /// Passes the focus to the child first in tab order, or keeps it when none has a place
    /// there.
    void SetFocus() override;

private:
    struct Cell {
        int row = 0;
        int column = 0;
    };
    /// Row heights and column widths of the children as they are now; the stretch row and
    /// column, or -1.
    struct Measures {
        std::vector<int> heights;
        std::vector<int> widths;
        int stretchRow = -1;
        int stretchColumn = -1;
    };
    Measures Measure();
    Cell CellOf(CVisualOb* child) const;
    static int Total(const std::vector<int>& sizes, int gap);

    std::map<const CVisualOb*, Cell> cells_;
    int largestRow_ = -1;
    bool rowLines_ = false;
    bool columnLines_ = false;
    /// Whether the children stand where the last layout put them.
    bool laidOut_ = false;
    /// The sizes of the last layout, for the lines.
    std::vector<int> rowHeights_;
    std::vector<int> columnWidths_;
};
