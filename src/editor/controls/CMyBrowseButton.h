#pragma once
#include <memory>
#include <string>

#include "editor/binding/ParamWatcher.h"
#include "editor/visual/CPaintObject.h"
#include "editor/controls/FilePicker.h"

/// A small button beside a file name field that lets the user pick a file for a parameter.
/// The picking runs as a program of its own ("zenity --file-selection", when it is on the
/// PATH), so the host never waits: its answer is gathered in the editor's idle calls and the
/// chosen path written to the parameter. Without the program the click puts the keyboard into
/// the companion field, where the name is typed.
class CMyBrowseButton : public CPaintObject, public ParamWatcher {
public:
    /// `program` picks the file; tests give another one.
    explicit CMyBrowseButton(std::string program = "zenity");
    ~CMyBrowseButton() override;

    /// The field the name is typed into when no program can pick it.
    void SetCompanion(CVisualOb* companion) { companion_ = companion; }
    /// Whether the picking program runs now.
    bool IsPicking() const { return picker_.IsPicking(); }
    /// The command line the picker is started with: the file type's pattern as the filter.
    std::vector<std::string> PickerArguments() const;

    Extent GetExtent() override { return {20, 20}; }
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void DoLButtonUp(unsigned flags, int x, int y) override;
    void DoKeyDown(int key, int repeat, unsigned flags) override;
    void OnIdle() override;
    void OnParamChanged() override {}
    void Close() override;

private:
    std::vector<std::string> PickerOptions() const;
    void Pick();
    void EndPicking();

    CVisualOb* companion_ = nullptr;
    FilePicker picker_;
    bool pressed_ = false;
};
