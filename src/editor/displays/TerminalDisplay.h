#pragma once
#include "editor/visual/hasOwnerDrawn.h"

class Ctl_tty;

/// The text window of the "Monitor" and "MIDI Monitor" modules: the lines their unit printed,
/// taken on each idle turn into the module's text and drawn top to bottom in the "tty" font.
class TerminalDisplay : public hasOwnerDrawn {
public:
    explicit TerminalDisplay(Ctl_tty& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {220, 104}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;

private:
    Ctl_tty& module_;
};
