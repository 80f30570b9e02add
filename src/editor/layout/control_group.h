#pragma once
#include "editor/layout/GroupLoose.h"
#include "editor/visual/CMyView.h"

class control_group_ob;

/// A group of panel controls that move together: the visuals of the group's members at their
/// own places, inside the group's stored rectangle. Outside layout editing only the members
/// can be hit.
class control_group : public GroupLoose {
public:
    /// `factory` makes the members' visuals.
    control_group(control_group_ob& group, CMyView::VisualFactory factory);

    /// Makes the visuals of the members that are still objects of the group's container,
    /// opens them, and takes the stored rectangle.
    void Open() override;

private:
    CMyView::VisualFactory factory_;
};
