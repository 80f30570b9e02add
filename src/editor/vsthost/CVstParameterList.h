#pragma once
#include <string>
#include <vector>

#include "editor/visual/CPaintObject.h"

class Ctl_VST_Plugin;

/// The panel of a hosted plug-in without an editor of its own (or where its editor cannot be
/// shown): one row per parameter with its name, a slider, and the plug-in's text for the value
/// with its unit. Dragging a slider sets the parameter on the plug-in, and the rows follow the
/// plug-in's own changes (automation) as the module reports them. A plug-in with many
/// parameters shows kVisibleRows of them at a time; the wheel moves through the rest.
class CVstParameterList : public CPaintObject {
public:
    static constexpr int kRowHeight = 18;
    static constexpr int kVisibleRows = 16;
    static constexpr int kNameWidth = 110;
    static constexpr int kSliderWidth = 120;
    static constexpr int kTextWidth = 110;

    explicit CVstParameterList(Ctl_VST_Plugin& module);

    /// The parameter shown in the first row.
    int FirstRow() const { return first_; }
    int RowCount() const { return static_cast<int>(names_.size()); }
    /// The parameters' names, read when the list opened.
    const std::vector<std::string>& Names() const { return names_; }
    /// What a row shows for a parameter's value: the plug-in's text and unit.
    std::string ValueText(int index) const;
    /// Where parameter `index`'s slider stands in the list's coordinates (its row must be shown).
    GfxRect SliderRect(int index) const;

    Extent GetExtent() override;
    void Open() override;
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoMouseMove(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void OnMouseWheel(unsigned flags, int x, int y, int delta) override;
    /// The module's news that a value of the plug-in changed repaints the rows.
    void OnNotify(Notifier* source, int code, std::intptr_t data) override;

private:
    /// Sets the dragged parameter to the value at `x` on its slider.
    void SetFromSlider(int x);

    Ctl_VST_Plugin& module_;
    std::vector<std::string> names_;
    int first_ = 0;
    /// The parameter whose slider is dragged, or -1.
    int dragged_ = -1;
};
