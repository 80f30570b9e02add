#pragma once
#include <string>
#include <vector>

#include "document/parameters/choice_list.h"
#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"

/// A drop-down list of a parameter's choices: it shows the current choice's text (nothing
/// when the value is none of them); a click or Space opens the choices as a list over
/// the panel, marked at the current one, and the entry chosen sets the parameter. Up and
/// Down step to the neighbouring choice at once.
class CMyCombobox : public CPaintObject, public ParamWatcher {
public:
    /// The index of the current choice, or -1.
    int Selected();
    /// The current choice's text, or empty.
    std::string SelectedText();

    Extent GetExtent() override;
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void DoChar(int key, int repeat, unsigned flags) override;
    void OnCommand(int id, int x, int y) override;
    void OnParamChanged() override;
    void OnListChanged() override;
    void OnKillFocus() override;

private:
    /// The choices a list can show.
    std::vector<enum_item> Choices() const;
    void OpenList();
    /// Sets the parameter to choice `index`.
    void Choose(int index);
    bool HasFocus();
};
