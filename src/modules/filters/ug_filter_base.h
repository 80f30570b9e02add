#pragma once
// What every filter unit does around its own arithmetic: recomputing coefficients on input
// changes, clearing blown-up state, and settling so that a filter with a static input sleeps.

#include <cstdint>

#include "engine/core/ug_base.h"

/// What every filter does around its own arithmetic. A change of the signal input restarts the
/// outputs; a change of any other input recomputes the coefficients. Once a second a watchdog
/// clears state that has become infinite or NaN (a filter's feedback would otherwise keep it
/// for ever) and, when the signal input has become static and the filter's state has arrived
/// at it, settles the filter: its outputs hold their final values for one block and it sleeps
/// until the signal changes again. A settled filter is not restarted by its other inputs: its
/// outputs do not depend on them once the state has arrived.
class ug_filter_base : public ug_base {
public:
    void Open() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

    bool Settled() const noexcept { return settled_; }

protected:
    static constexpr int kSignal = 0;
    static constexpr int kPitch = 1;
    static constexpr int kMaxOutputs = 4;
    /// How close the state must be to a static input for the filter to settle.
    static constexpr float kSettleDistance = 1.5e-6f;

    /// Adding and removing a tiny value turns a denormal into 0 and leaves every other value as
    /// it is (to far below its precision): a decaying state would otherwise sink into
    /// denormals, which some processors handle a hundred times more slowly.
    template <class Real>
    static Real Flushed(Real x) noexcept {
        return (x + static_cast<Real>(1e-18)) - static_cast<Real>(1e-18);
    }

    /// Computes the static coefficients from the current input values.
    virtual void UpdateCoefficients() noexcept = 0;
    /// Installs the routine for the current input states (not called while settled).
    virtual void SelectRoutine() noexcept = 0;
    virtual void ClearNonFinite() noexcept = 0;
    /// Called by the watchdog when the signal input is static with its value: true when the
    /// state has arrived, after setting the state to its final value and `held_` to each
    /// output's value, in output order. A filter that never settles answers false.
    virtual bool Settle(float input) noexcept = 0;

    /// Plugs 0 and 1, the same in every filter but for the pitch input's hint.
    void ListSignalAndPitch(InterfaceObjectArray& list, const char* pitchHint);
    void ListFreqScale(InterfaceObjectArray& list, int flags);
    /// Plugs 2 to 6 of the four-pole low-pass and the equaliser, whose lists differ only in
    /// that the four-pole filter hides the two inputs it ignores.
    void ListFourPolePlugs(InterfaceObjectArray& list, float*& out, short& mode, float*& boost,
                           bool equaliser);

    bool Runs(int plugIndex) const noexcept { return plug(plugIndex)->state == ST_RUN; }

    float* signal_ = nullptr;
    float* pitch_ = nullptr;
    float* resonance_ = nullptr;
    short freqScale_ = 0;
    float rate_ = 44100.0f;
    float held_[kMaxOutputs] = {};

private:
    void Watchdog() noexcept;
    void PostWatchdog(std::uint32_t time) noexcept;
    std::uint32_t OneSecond() const noexcept;
    void TransmitOutputs(std::uint32_t time, state_type state) noexcept;
    /// Writes the settled values for one block, then sleeps.
    void Hold(int offset, int count) noexcept;

    bool settled_ = false;
};
