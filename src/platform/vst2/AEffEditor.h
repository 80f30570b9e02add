#pragma once
#include "platform/vst2/Vst2.h"

class AudioEffect;

/// The plug-in's editor as the host's editor opcodes see it: the effect routes effEditGetRect,
/// effEditOpen, effEditClose and effEditIdle here while an editor is attached. A real editor
/// derives from it; this base knows its effect and whether the host has opened it.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) noexcept : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    /// Points `*rect` at the editor's size and answers true; the base has no size and answers
    /// false with a null rectangle.
    virtual bool getRect(ERect** rect) noexcept;
    /// Remembers the host's parent window (an X11 Window id on Linux) and answers true.
    virtual bool open(void* parent) noexcept;
    virtual void close() noexcept;
    virtual void idle() noexcept {}

    bool isOpen() const noexcept { return opened; }
    AudioEffect* getEffect() const noexcept { return effect; }

protected:
    AudioEffect* effect;
    void* parentWindow = nullptr;

private:
    // Kept apart from parentWindow: a window id of 0 does not mean "closed".
    bool opened = false;
};
