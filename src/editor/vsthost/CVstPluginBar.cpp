/*
 * Draws the plug-in's name and carries out its menu commands. A file command takes two steps:
 * PickFile starts the picker and keeps the command in waiting_, then OnIdle polls until the picker
 * answers and UseFile finishes the work. The plug-in's own editor window is also driven from
 * OnIdle. UpdateIdle runs after each command and idle turn, so the turns stop once neither needs
 * them.
 */
#include "editor/vsthost/CVstPluginBar.h"

#include "document/model/HostedPluginDocument.h"
#include "document/model/MenuCommands.h"
#include "document/vsthost/HostedPresetFile.h"
#include "editor/visual/CPopupList.h"
#include "editor/visual/ControlPainting.h"
#include "editor/visual/ControlTextStyle.h"
#include "editor/vsthost/HostedEditorWindow.h"
#include "platform/os/MessageSink.h"

using namespace control_painting;

namespace {

bool IsBank(int command) { return command == MC_LOAD_BANK || command == MC_SAVE_BANK; }
bool IsSave(int command) { return command == MC_SAVE_BANK || command == MC_SAVE_INSTRUMENT; }

}  // namespace

CVstPluginBar::CVstPluginBar(Ctl_VST_Plugin& module, std::string pickerProgram)
    : module_(module), picker_(std::move(pickerProgram)) {
    SetFlags(VF_FILL_WIDTH, true);
    SetDocObject(&module);
}

CVstPluginBar::~CVstPluginBar() = default;

std::string CVstPluginBar::Caption() const {
    if (module_.wrapper.IsLoaded()) return module_.wrapper.PluginName();
    return module_.pluginFileName.empty() ? "(no plug-in)" : module_.pluginFileName + " (not loaded)";
}

CVisualOb::Extent CVstPluginBar::GetExtent() {
    const GfxFont::Extent text = ControlTextStyle(*this, "control_label").font.TextExtent(Caption());
    return {text.width + 8, kHeight};
}

void CVstPluginBar::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    dc.FillRect(client, kFace);
    DrawBevel(dc, client, true);
    const Skin::TextStyle style = ControlTextStyle(*this, "control_label");
    const int top = (client.Height() - style.font.TextExtent(Caption()).height) / 2;
    dc.Text(style.font, 4, top, DrawContext::Align::Left, Caption(), kText);
}

void CVstPluginBar::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    // The list is filled by AddMenuItems, so a click offers the entries that function gives,
    // placed at the strip's lower edge.
    std::vector<MenuEntry> entries;
    AddMenuItems(entries);
    CPopupList::Show(*this, 0, GetClientRect().bottom, std::move(entries));
}

void CVstPluginBar::AddMenuItems(std::vector<MenuEntry>& entries) {
    // An unloaded plug-in adds no entries, and OnCommand makes the same test again before it acts.
    if (!module_.wrapper.IsLoaded()) return;
    if (module_.wrapper.HasEditor()) entries.push_back({MC_PANEL_EDIT, "Panel Edit..."});
    entries.push_back({MC_LOAD_BANK, "Load Bank"});
    entries.push_back({MC_SAVE_BANK, "Save Bank"});
    entries.push_back({MC_LOAD_INSTRUMENT, "Load Inst"});
    entries.push_back({MC_SAVE_INSTRUMENT, "Save Inst"});
}

void CVstPluginBar::OnCommand(int id, int x, int y) {
    if (!module_.wrapper.IsLoaded()) return;
    if (id == MC_PANEL_EDIT) OpenEditorWindow();
    // The range test relies on the ids of all four file commands lying between these two.
    if (id >= MC_LOAD_BANK && id <= MC_SAVE_INSTRUMENT) PickFile(id);
    UpdateIdle();
}

void CVstPluginBar::OpenEditorWindow() {
    // The window of an earlier "Panel Edit..." still holds the editor: the refusal says so.
    editor_ = HostedEditorWindow::OpenTop(module_.wrapper, Caption());
}

void CVstPluginBar::PickFile(int command) {
    const std::string type = IsBank(command) ? "fxb" : "fxp";
    std::vector<std::string> options{"--title=" + Caption(), "--file-filter=*." + type};
    // Saving suggests a name made from the module's title: a module titled "Lead" offers
    // "Lead.fxb" for a bank and "Lead.fxp" for a program.
    if (IsSave(command)) {
        options.push_back("--save");
        options.push_back("--confirm-overwrite");
        options.push_back("--filename=" + module_.title + "." + type);
    }
    if (!picker_.Available()) {
        MessageSink::Current().Show("Files are chosen with zenity, which is not installed.", MessageIcon::Warning);
        return;
    }
    // The command is remembered just when the picker has started; 0 means that no file is awaited.
    waiting_ = picker_.Start(options) ? command : 0;
}

void CVstPluginBar::UseFile(const std::string& path) {
    // The command is taken out of waiting_ before any return, so an empty path or a failed load
    // leaves nothing pending.
    const int command = waiting_;
    waiting_ = 0;
    // The plug-in is tested again because the picking spans many idle turns, during which it may
    // have been unloaded.
    if (path.empty() || !module_.wrapper.IsLoaded()) return;
    // The kind matters for saving alone; Load is given just the path.
    const PresetFile::Kind kind = IsBank(command) ? PresetFile::Kind::Bank : PresetFile::Kind::Program;
    if (IsSave(command)) {
        HostedPresetFile::Save(module_.wrapper, path, kind);
    } else if (HostedPresetFile::Load(module_.wrapper, path)) {
        // The panel and every other listener read the plug-in's new values.
        module_.Notify(NC_VALUE_CHANGED, 0);
    }
}

void CVstPluginBar::OnIdle() {
    std::string path;
    if (picker_.Poll(path)) UseFile(path);
    // A false answer means that the window is gone or was asked to close, and the reset then
    // closes the plug-in's editor.
    if (editor_ != nullptr && !editor_->Idle()) editor_.reset();
    UpdateIdle();
}

void CVstPluginBar::UpdateIdle() { WantIdle(picker_.IsPicking() || editor_ != nullptr); }

// Stopping the picker and clearing waiting_ together keep a half-finished file command from
// surviving into the next opening.
void CVstPluginBar::Close() {
    picker_.Stop();
    waiting_ = 0;
    editor_.reset();
    WantIdle(false);
    CPaintObject::Close();
}
