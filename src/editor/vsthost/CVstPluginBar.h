#pragma once
#include <memory>
#include <string>

#include "editor/controls/FilePicker.h"
#include "editor/visual/CPaintObject.h"

class Ctl_VST_Plugin;
class HostedEditorWindow;

/// The strip above a hosted plug-in's panel: it names the plug-in and carries the module's
/// commands, in its context menu and in a list a click on it opens. "Panel Edit..." opens
/// the plug-in's own editor in a window of its own (when the panel does not show it already);
/// "Load Bank", "Save Bank", "Load Inst" and "Save Inst" exchange bank and program files,
/// asking for the file name through the file picker. Without the picker the file commands
/// say so and do nothing.
class CVstPluginBar : public CPaintObject {
public:
    static constexpr int kHeight = 18;

    /// `pickerProgram` picks the files; tests give another one.
    explicit CVstPluginBar(Ctl_VST_Plugin& module, std::string pickerProgram = "zenity");
    ~CVstPluginBar() override;

    /// The editor's own window while "Panel Edit..." keeps it open, else null.
    HostedEditorWindow* EditorWindow() const { return editor_.get(); }
    bool IsPicking() const { return picker_.IsPicking(); }

    Extent GetExtent() override;
    void DrawSelf(DrawContext& dc) override;
    void DoLButtonDown(unsigned flags, int x, int y) override;
    void AddMenuItems(std::vector<MenuEntry>& entries) override;
    void OnCommand(int id, int x, int y) override;
    /// Collects the picked file name, and gives the editor's own window its turn.
    void OnIdle() override;
    /// Ends a picking still running and closes the editor's own window.
    void Close() override;

private:
    std::string Caption() const;
    void OpenEditorWindow();
    /// Asks for the file of a bank or program command.
    void PickFile(int command);
    /// Carries out the waiting file command on `path`.
    void UseFile(const std::string& path);
    /// Idle turns are wanted while a file is picked or the editor's own window is open.
    void UpdateIdle();

    Ctl_VST_Plugin& module_;
    FilePicker picker_;
    /// The file command waiting for its file name, or 0.
    int waiting_ = 0;
    std::unique_ptr<HostedEditorWindow> editor_;
};
