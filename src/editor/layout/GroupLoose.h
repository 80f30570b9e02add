#pragma once
#include "editor/visual/CPaintObject.h"

/// Children at free positions: each keeps its place and is as large as its extent; the group
/// reaches to the farthest right and bottom edges among them.
class GroupLoose : public CPaintObject {
public:
    Extent GetExtent() override;
    /// Takes the rectangle and resizes every child to its extent where it stands.
    void SetRect(const GfxRect& rect) override;
    /// Moves all children together so that the leftmost edge and the topmost edge are 0.
    void Normalise();
};
