#pragma once

#include <atomic>
#include <cstdint>

#include "document/parameters/Notifiable.h"

class QvVst;
class generic_parameter;

/// One entry of the host's parameter table: a control of the patch as the host sees it. The
/// host's changes reach the patch twice over: the engine takes them at the start of the next
/// block (audio thread), the document when the user-interface thread next looks (CatchUp), so
/// setting a value never touches either from the host's thread and never waits. The patch's
/// own changes reach the host as automation, and neither comes back as an echo.
class param_info : public Notifiable {
public:
    param_info(int index, generic_parameter* parameter, QvVst* plugin);
    ~param_info() override;
    param_info(const param_info&) = delete;
    param_info& operator=(const param_info&) = delete;

    void OnNotify(Notifier* notifier, int code, std::intptr_t argument) override;

    /// The host sets the normalised value (any thread); answers whether it is new, and so
    /// waits for the engine and the document.
    bool SetFromHost(float x) noexcept;
    /// Passes a waiting host value to the control's engine unit (audio thread).
    void Deliver() noexcept;
    /// Gives the document the value the host set last, if it has not had it (user-interface
    /// thread); one the engine has not taken yet then reaches it through the document.
    void CatchUp();

    const int index;
    generic_parameter* parameter;
    /// The value the host reads: the host's own, or the control's latest.
    std::atomic<float> value{0.0f};
    QvVst* const plugin;

private:
    /// The host's value, apart from `value`, which the control's own changes also move.
    std::atomic<float> hostValue_{0.0f};
    std::atomic<bool> engineWaiting_{false};
    std::atomic<bool> documentWaiting_{false};
    bool settingFromHost_ = false;
};
