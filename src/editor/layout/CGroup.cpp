/*
 * Sizes and places child objects on a grid and draws optional lines in its gaps. cells_ holds the
 * place given to a child, Measure combines the places with the children's current extents, and
 * GetExtent and SetRect both build on that. SetRect also stores the final row and column sizes,
 * which DrawSelf needs to find the gaps. Child positions count from the group's own corner.
 */
#include "editor/layout/CGroup.h"

#include <algorithm>
#include <numeric>

// atFront has no effect here, as the place in the grid comes from the row. largestRow_ starts at
// -1, so the first child gets row 0.
void CGroup::AddChild(CVisualOb* child, bool atFront) { AddChildAt(child, largestRow_ + 1, 0); }

void CGroup::AddChildAt(CVisualOb* child, int row, int column) {
    // The base method is named outright, because this class's own AddChild would call back into
    // this one without end.
    CPaintObject::AddChild(child, false);
    // Cells serve as vector indexes during layout, so negative numbers are raised to 0.
    cells_[child] = {std::max(row, 0), std::max(column, 0)};
    largestRow_ = std::max(largestRow_, row);
    // Without this, a SetRect of unchanged size would take its shortcut and leave the new child
    // unplaced.
    laidOut_ = false;
}

void CGroup::SetLines(bool betweenRows, bool betweenColumns) {
    rowLines_ = betweenRows;
    columnLines_ = betweenColumns;
    // The lines lie in gaps that exist anyway, so a repaint is enough and the layout stands.
    InvalidateRect(GetClientRect());
}

CGroup::Cell CGroup::CellOf(CVisualOb* child) const {
    const auto found = cells_.find(child);
    return found != cells_.end() ? found->second : Cell{};
}

CGroup::Measures CGroup::Measure() {
    Measures m;
    for (CVisualOb* child : children_) {
        const Cell cell = CellOf(child);
        // The lists grow to the highest index in use. With children in rows 0 and 2, row 1 gets
        // height 0 but still has its gap.
        if (cell.row >= static_cast<int>(m.heights.size())) m.heights.resize(cell.row + 1, 0);
        if (cell.column >= static_cast<int>(m.widths.size())) m.widths.resize(cell.column + 1, 0);
        const Extent extent = child->GetExtent();
        m.heights[cell.row] = std::max(m.heights[cell.row], extent.height);
        m.widths[cell.column] = std::max(m.widths[cell.column], extent.width);
        if ((child->Flags() & VF_FILL_WIDTH) != 0) m.stretchColumn = cell.column;
        if ((child->Flags() & VF_FILL_HEIGHT) != 0) m.stretchRow = cell.row;
    }
    return m;
}

int CGroup::Total(const std::vector<int>& sizes, int gap) {
    // The last entry is followed by a gap too: heights 20 and 30 with a gap of 4 give 58, and an
    // empty list gives 0.
    return std::accumulate(sizes.begin(), sizes.end(), 0, [gap](int sum, int size) { return sum + size + gap; });
}

CVisualOb::Extent CGroup::GetExtent() {
    const Measures m = Measure();
    return {Total(m.widths, kColumnGap), Total(m.heights, kRowGap)};
}

void CGroup::SetRect(const GfxRect& rect) {
    if (laidOut_ && rect.Width() == rect_.Width() && rect.Height() == rect_.Height()) {
        CPaintObject::SetRect(rect);
        return;
    }
    Measures m = Measure();
    int width = Total(m.widths, kColumnGap);
    int height = Total(m.heights, kRowGap);
    // Columns of 50 and 30 need 84 with their gaps, so a width of 100 adds 16 to the stretch
    // column. Without such a column the spare room stays at the right.
    if (m.stretchColumn >= 0 && rect.Width() > width) m.widths[m.stretchColumn] += rect.Width() - width;
    if (m.stretchRow >= 0 && rect.Height() > height) m.heights[m.stretchRow] += rect.Height() - height;
    width = std::max(width, rect.Width());
    height = std::max(height, rect.Height());
    CPaintObject::SetRect({rect.left, rect.top, rect.left + width, rect.top + height});

    // Where each column and row begins.
    std::vector<int> xs(m.widths.size(), 0), ys(m.heights.size(), 0);
    for (std::size_t c = 1; c < xs.size(); ++c) xs[c] = xs[c - 1] + m.widths[c - 1] + kColumnGap;
    for (std::size_t r = 1; r < ys.size(); ++r) ys[r] = ys[r - 1] + m.heights[r - 1] + kRowGap;
    for (CVisualOb* child : children_) {
        const Cell cell = CellOf(child);
        const Extent extent = child->GetExtent();
        const int columnWidth = m.widths[cell.column];
        const int rowHeight = m.heights[cell.row];
        int x = xs[cell.column];
        int w = extent.width;
        if ((child->Flags() & VF_FILL_WIDTH) != 0) {
            w = columnWidth;
        } else if ((child->Flags() & VF_CENTRE) != 0) {
            x += (columnWidth - w) / 2;
        }
        int y = ys[cell.row];
        int h = extent.height;
        if ((child->Flags() & VF_FILL_HEIGHT) != 0) {
            h = rowHeight;
        } else {
            // A child that does not fill its row is centred in its height without any flag,
            // whereas centring across the column needs VF_CENTRE.
            y += (rowHeight - h) / 2;
        }
        child->SetRect({x, y, x + w, y + h});
    }
    // The sizes are moved out after the loop, which still reads them, and include any stretch, so
    // the lines match the children.
    rowHeights_ = std::move(m.heights);
    columnWidths_ = std::move(m.widths);
    laidOut_ = true;
}

void CGroup::DrawSelf(DrawContext& dc) {
    CPaintObject::DrawSelf(dc);
    const GfxRect client = GetClientRect();
    if (rowLines_) {
        int y = 0;
        // Writing r + 1 < size leaves out a line after the last row and also holds for an empty
        // list, where size - 1 would wrap around. A first row of 20 puts its line at y 22.
        for (std::size_t r = 0; r + 1 < rowHeights_.size(); ++r) {
            y += rowHeights_[r];
            dc.FillRect({client.left, y + kRowGap / 2, client.right, y + kRowGap / 2 + 1}, kLineColour);
            y += kRowGap;
        }
    }
    if (columnLines_) {
        int x = 0;
        for (std::size_t c = 0; c + 1 < columnWidths_.size(); ++c) {
            x += columnWidths_[c];
            dc.FillRect({x + kColumnGap / 2, client.top, x + kColumnGap / 2 + 1, client.bottom}, kLineColour);
            x += kColumnGap;
        }
    }
}

void CGroup::SetFocus() {
    CVisualOb* first = nullptr;
    for (CVisualOb* child : children_) {
        // A negative tab index means no place in the order; of equal ones, the child earlier in
        // the list wins.
        if (child->TabIndex() >= 0 && (first == nullptr || child->TabIndex() < first->TabIndex())) first = child;
    }
    if (first != nullptr) {
        first->SetFocus();
    } else {
        CPaintObject::SetFocus();
    }
}
