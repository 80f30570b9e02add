#pragma once
#include "editor/visual/hasOwnerDrawn.h"

class Ctl_Keyboard2;
class Ctl_Wnd;
class ug_base;

/// The on-screen keyboard's area of the panel: it draws the keys, plays the one the mouse
/// presses and the ones the computer keyboard's letter and digit keys stand for, and sends
/// them to the module's unit while an engine runs. In hold mode a click latches a note until
/// the next click on it. What sounds is kept in the module, so a rebuilt panel shows it.
class KeyboardPanel : public hasOwnerDrawn {
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 19;
    /// The corner whose click turns hold mode on and off.
    static constexpr int kHoldCorner = 10;
    static constexpr const char* kNoEngineMessage = "Press 'Play' button before using the keyboard.";

    explicit KeyboardPanel(Ctl_Keyboard2& keyboard);

    /// The note a key of the computer keyboard plays (codes as `CVisualOb::OnKeyDown` gets
    /// them), or -1.
    static int NoteOfKey(int key);

    void OnLButtonDown(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnLButtonUp(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnMouseMove(CMyOwnerDrawn& window, unsigned flags, int x, int y) override;
    void OnKeyDown(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) override;
    void OnKeyUp(CMyOwnerDrawn& window, int key, int repeat, unsigned flags) override;
    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kWidth, kHeight}; }
    /// Takes every key of the editor while open.
    void OnOpen(CMyOwnerDrawn& window) override;
    void OnClose(CMyOwnerDrawn& window) override;
    /// Repaints when the engine came or went: its going silenced every note.
    bool Poll() override;

private:
    int NoteAt(CMyOwnerDrawn& window, int x, int y) const;
    /// Starts `note`, or in hold mode stops it when it sounds.
    void Play(int note);
    void Start(int note) { Send(note, true); }
    void Stop(int note);
    void ReleaseAll();
    /// Hands the key to the engine and records it; nothing without an engine.
    void Send(int note, bool down);

    Ctl_Keyboard2& keyboard_;
    /// The engine unit when the last idle turn looked.
    ug_base* shownUnit_;
};

/// Adds the keyboard below the module's title; it stretches with the frame, which the user
/// may resize.
void PopulateKeyboard(Ctl_Keyboard2& keyboard, Ctl_Wnd& frame);
