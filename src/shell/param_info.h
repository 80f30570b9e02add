#pragma once

// Public API
//   class param_info : public Notifiable
//       param_info(int index, generic_parameter* parameter, QvVst* plugin);
//       bool SetFromHost(float x, bool engineRuns);   // host thread; true: deliver to the engine
//       void Deliver() noexcept;                      // audio thread
//       int index; generic_parameter* parameter; std::atomic<float> value; QvVst* plugin;
//       std::atomic<bool> changed; bool settingFromHost;

#include <atomic>
#include <cstdint>

#include "document/parameters/Notifiable.h"

class QvVst;
class generic_parameter;

/// One entry of the host's parameter table: a control of the patch as the host sees it. The
/// host's changes reach the patch (through the engine while one runs, delivered at the start of
/// the next block), the patch's own changes reach the host as automation, and neither comes
/// back as an echo.
class param_info : public Notifiable {
public:
    param_info(int index, generic_parameter* parameter, QvVst* plugin);
    ~param_info() override;
    param_info(const param_info&) = delete;
    param_info& operator=(const param_info&) = delete;

    void OnNotify(Notifier* notifier, int code, std::intptr_t argument) override;

    /// The host sets the normalised value. With an engine running the value waits for
    /// delivery (answered true); otherwise the control takes it at once.
    bool SetFromHost(float x, bool engineRuns);
    /// Passes a waiting host value to the control's engine unit.
    void Deliver() noexcept;

    const int index;
    generic_parameter* parameter;
    std::atomic<float> value{0.0f};
    QvVst* const plugin;
    std::atomic<bool> changed{false};
    bool settingFromHost = false;
};
