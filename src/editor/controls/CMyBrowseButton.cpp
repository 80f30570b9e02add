/*
 * Runs a file picker as a separate process and hands its answer to the watched parameter. A press
 * and release on the button, or Space, leads to Pick, which starts the program and asks for idle
 * calls. OnIdle polls until there is an answer and then writes the path. An answer and a Close
 * both end the pick through EndPicking, so the picker and the idle calls stop together.
 */
#include "editor/controls/CMyBrowseButton.h"

#include "document/parameters/generic_parameter.h"
#include "editor/visual/ControlPainting.h"

using namespace control_painting;

CMyBrowseButton::CMyBrowseButton(std::string program) : picker_(std::move(program)) {}

CMyBrowseButton::~CMyBrowseButton() = default;

std::vector<std::string> CMyBrowseButton::PickerArguments() const { return picker_.Arguments(PickerOptions()); }

// Empty without a watched parameter, and an option whose text is empty is left out. A hint text of
// "wav" gives "--file-filter=*.wav".
std::vector<std::string> CMyBrowseButton::PickerOptions() const {
    std::vector<std::string> options;
    if (const generic_parameter* parameter = Watched()) {
        options.push_back("--title=" + parameter->Name());
        // The file type is the extension the parameter's files carry ("wav", "mid").
        const std::string type = parameter->HintText();
        if (!type.empty()) options.push_back("--file-filter=*." + type);
        const std::string current = parameter->ValueText();
        if (!current.empty()) options.push_back("--filename=" + current);
    }
    return options;
}

void CMyBrowseButton::DrawSelf(DrawContext& dc) {
    const GfxRect client = GetClientRect();
    dc.FillRect(client, kFace);
    // The bevel also stays sunken after the release, for as long as the picker runs.
    DrawBevel(dc, client, !pressed_ && !IsPicking());
    // Three dots: "more".
    const int y = client.Height() / 2 + (pressed_ ? 1 : 0);
    const int x = client.Width() / 2 - 4 + (pressed_ ? 1 : 0);
    for (int dot = 0; dot < 3; ++dot) dc.FillRect({x + dot * 3, y, x + dot * 3 + 2, y + 2}, kText);
}

void CMyBrowseButton::Pick() {
    // One pick at a time: a click or Space during a running pick does nothing.
    if (IsPicking() || (Flags() & VF_DISABLED) != 0) return;
    if (Watched() != nullptr && picker_.Start(PickerOptions())) {
        WantIdle(true);
        InvalidateRect(GetClientRect());
        return;
    }
    // Reached when there is no parameter to fill or the program did not start.
    if (companion_ != nullptr) companion_->SetFocus();
}

void CMyBrowseButton::OnIdle() {
    std::string path;
    if (!picker_.Poll(path)) return;
    EndPicking();
    // An empty path means that nothing was chosen; the parameter keeps its value.
    if (path.empty()) return;
    // Asked for anew, since the pick spans many idle calls and the parameter seen at its start may
    // no longer be watched.
    if (generic_parameter* parameter = Watched()) parameter->SetValueText(path);
}

void CMyBrowseButton::EndPicking() {
    picker_.Stop();
    WantIdle(false);
    InvalidateRect(GetClientRect());
}

void CMyBrowseButton::Close() {
    // Ends a running pick first, so that a closed button does not go on asking for idle calls.
    if (IsPicking()) EndPicking();
    CPaintObject::Close();
}

void CMyBrowseButton::DoLButtonDown(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonDown(flags, x, y);
    if ((Flags() & VF_DISABLED) != 0) return;
    CaptureMouse();
    pressed_ = true;
    InvalidateRect(GetClientRect());
}

void CMyBrowseButton::DoLButtonUp(unsigned flags, int x, int y) {
    CPaintObject::DoLButtonUp(flags, x, y);
    // Skips a release whose press was not taken here, such as one made while the button was
    // disabled.
    if (!pressed_) return;
    pressed_ = false;
    InvalidateRect(GetClientRect());
    // Letting go outside the button cancels the click.
    if (GetClientRect().Contains(x, y)) Pick();
}

void CMyBrowseButton::DoKeyDown(int key, int repeat, unsigned flags) {
    CPaintObject::DoKeyDown(key, repeat, flags);
    if (key == kKeySpace) Pick();
}
