#pragma once
// The "WaveShaper" and "WaveShaper2" modules: the input mapped through a transfer curve drawn on
// the panel as points or given as a formula.

#include <cstdint>
#include <memory>
#include <string>

#include "modules/controls/ug_control.h"
#include "modules/waveshapers/ShaperCurveTable.h"

/// Maps its input through a transfer curve, interpolating between the curve's 514 entries;
/// inputs beyond +-5 V read the ends. The curve is a control value of the module (so it follows
/// program changes): the point list of "WaveShaper" or the formula of "WaveShaper2". It is
/// filled on the thread that hands the module's stored value over, never on the audio thread,
/// into a table that the unit and every voice clone of it share.
class ug_wave_shaper : public ug_control {
public:
    enum class Source { kPoints, kFormula };

    /// A unit with a curve of its own, filled from the default text of its source.
    explicit ug_wave_shaper(Source source);

    /// A voice clone reads the curve of the unit it is cloned from.
    ug_base* Create() override { return new ug_wave_shaper(source_, curve_); }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    /// Fills the shared curve from the stored points or formula, then has the unit and its
    /// clones take the change.
    void SendStoredValue(double number, const std::string& text, int code) override;
    /// The curve has no panel position.
    bool SetFromPanel(float) noexcept override { return false; }
    float NormalisedPosition() const noexcept override { return 0.0f; }
    std::string ReadoutText() const override { return {}; }
    /// The new curve reaches a static output as a one-off change.
    void SetFromStoredValue(bool smooth) noexcept override;

    /// The output for an input sample, through a curve table.
    static float Shape(const ULookup& curve, float input) noexcept { return curve.InterpolatedValue(input + 0.5f); }

private:
    ug_wave_shaper(Source source, std::shared_ptr<ShaperCurveTable> curve);

    void ProcessRunning(int offset, int count) noexcept;
    void ProcessStatic(int offset, int count) noexcept;
    /// The static routine, counting down to sleep again.
    void RestartStatic() noexcept;

    Source source_;
    std::shared_ptr<ShaperCurveTable> curve_;
    float* in_ = nullptr;
    float* out_ = nullptr;
};
