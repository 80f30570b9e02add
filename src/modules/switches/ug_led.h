#pragma once
// The "LED Indicator" module: a panel light that shows whether its input rose above a threshold
// during each display period.

#include <atomic>
#include <cstdint>

#include "document/model/ControlLink.h"
#include "engine/core/ug_base.h"

/// Lights while its input is above a threshold. The panel cannot show more than a few changes
/// a second, so the unit decides what to show once per display period (a sixth of a second):
/// a single sample above the threshold latches the light for the rest of its period and the
/// next one, so even a click is seen. Once the input has stayed static for a whole period the
/// timer stops and the unit sleeps until the input changes again.
///
/// The shown value is published in an atomic that the panel reads from its own thread, and
/// each change queues the document module for a refresh of the panel; the audio thread never
/// waits for the panel. The panel control reads it as the position the engine moved it to.
class ug_led : public ug_base, public ControlLink {
public:
    ug_led() { flags |= UGF_DISPLAY; }

    ug_base* Create() override { return new ug_led; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    float DisplayedValue() const noexcept { return published_.load(std::memory_order_acquire); }
    /// The light shows its input only: a value stored in the panel control is not taken.
    void SendStoredValue(double, const std::string&, int) override {}
    /// The shown value (0 ... 100) as a panel position; nothing shown yet reads as off.
    float MovedPosition() const noexcept override;

protected:
    /// Decides what the display shows at the end of a period and prepares the next period;
    /// answers whether there is to be one.
    virtual bool EndPeriod() noexcept;
    /// Installs the routine that watches the input during a period.
    virtual void StartScan() noexcept;
    /// Publishes a new shown value and asks the user-interface side to catch up.
    void Show(float value) noexcept;
    float Shown() const noexcept { return shown_; }
    /// Whether any audio input is running.
    bool InputsRunning() const noexcept;

    float* in_ = nullptr;

private:
    void PeriodEnd() noexcept;
    void Scan(int offset, int count) noexcept;
    void Wait(int offset, int count) noexcept {}

    float* threshold_ = nullptr;
    short appearance_ = 0;
    std::uint32_t period_ = 1;
    bool timerRunning_ = false;
    /// The input was static at the end of the last period.
    bool staticAtPeriodEnd_ = false;
    float latch_ = 0.0f;
    float shown_ = -1.0f;
    std::atomic<float> published_{-1.0f};
};
