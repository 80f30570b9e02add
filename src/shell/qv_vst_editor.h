#pragma once
#include "editor/skins/SkinManager.h"
#include "editor/visual/CQuorvelViewVST.h"
#include "platform/vst2/AEffEditor.h"

class QvVst;

/// The editor a host opens for the plug-in: the panel of the patch's container, in a window
/// of its own inside the host's window, at the size the patch stores. The host's idle calls
/// drive it; while it is open they also let the patch catch up with the engine.
class qv_vst_editor : public AEffEditor {
public:
    explicit qv_vst_editor(QvVst& plugin);
    ~qv_vst_editor() override;

    /// The panel's size, before and after opening.
    bool getRect(ERect** rect) noexcept override;
    /// Builds the panel and shows it in the host's window (an X11 window id). Answers true
    /// even when no window could be made: the host has nothing it could do about it.
    bool open(void* parent) noexcept override;
    void close() noexcept override;
    /// While open: the plug-in's idle step, then the window's input and repainting; never
    /// waits.
    void idle() noexcept override;

    /// Whether the panel is open.
    bool IsOpen() const { return view.IsOpen(); }

    SkinManager skins;
    ERect rect{};
    CQuorvelViewVST view;
};
