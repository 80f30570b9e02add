/*
 * Surrounds a filter's own arithmetic with a cycle of running, settling and restarting. Open and
 * input changes refresh the coefficients and install a routine, while a watchdog that reposts
 * itself checks the state once a second. When the filter settles, that chain ends and Hold takes
 * over; the next change of the signal input starts both again. The flag settled_ tells which half
 * of the cycle applies.
 */
#include "modules/filters/ug_filter_base.h"

#include <algorithm>

#include "engine/core/connector.h"
#include "engine/core/SampleSpan.h"

void ug_filter_base::ListSignalAndPitch(InterfaceObjectArray& list, const char* pitchHint) {
    list.Add(signal_, "Signal", DR_IN, "0", "", IO_NOT_POLYPHONIC);
    list.Add(pitch_, "Pitch", DR_IN, "5", "", IO_POLYPHONIC_INPUT, pitchHint);
}

void ug_filter_base::ListFreqScale(InterfaceObjectArray& list, int flags) {
    list.Add(freqScale_, "Freq Scale", DR_PARAMETER, "0", "1 Volt/Octave, 1 Volt/kHz ", flags,
             "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

void ug_filter_base::ListFourPolePlugs(InterfaceObjectArray& list, float*& out, short& mode,
                                       float*& boost, bool equaliser) {
    const int hidden = equaliser ? 0 : IO_HIDE_UNCONNECTED;
    list.Add(resonance_, "Resonance", DR_IN, "5", "", IO_POLYPHONIC_INPUT, "Emphasises the Cutoff frequency");
    list.Add(out, "Output", DR_OUT, "0");
    list.Add(mode, "Mode", DR_IN, "0", "4 Pole LP", hidden, "Not used at present");
    list.Add(boost, "Boost/Cut", DR_IN, "0", "10,-10,10,-10", hidden | IO_POLYPHONIC_INPUT,
             "For Parametric Filters, +ve = boost, -ve = cut. NOT USED AT PRESENT");
    ListFreqScale(list, 0);
}

void ug_filter_base::Open() {
    const float sampleRate = SampleRate();
    // A rate of at least 1 keeps the divisions by it valid and OneSecond above 0, so the watchdog
    // is always reposted at a later sample. A NaN becomes 1 too.
    rate_ = sampleRate >= 1.0f ? sampleRate : 1.0f;
    ug_base::Open();
    UpdateCoefficients();
    SelectRoutine();
    // After the state changes that opening queued at this sample, so it sees the inputs' states.
    PostWatchdog(clock);
}

void ug_filter_base::OnPlugStateChange(std::uint32_t time, connector* c, state_type) noexcept {
    if (c->to->Index() == kSignal) {
        // The outputs are marked running even when the signal has just stopped, because the state
        // still has to travel to the new value.
        TransmitOutputs(time, ST_RUN);
        if (settled_) {
            settled_ = false;
            // Settling ended the watchdog's chain, so it is started again here. An unsettled
            // filter already has one pending, and posting another would double it.
            PostWatchdog(time + OneSecond());
        }
    } else {
        UpdateCoefficients();
    }
    // While settled, Hold must stay installed; the coefficients were still updated above, so they
    // are current when the signal restarts the filter.
    if (!settled_) {
        SelectRoutine();
    }
}

void ug_filter_base::PostWatchdog(std::uint32_t time) noexcept {
    PostRunFunction(time, &ug_filter_base::Watchdog);
}

void ug_filter_base::Watchdog() noexcept {
    // Clearing comes first, so that Settle compares the input with a finite state.
    ClearNonFinite();
    if (!Runs(kSignal) && Settle(signal_[BufferPosition()])) {
        settled_ = true;
        TransmitOutputs(clock, ST_STOP);
        ResetStaticCountdown();
        SetProcess(&ug_filter_base::Hold);
        return;
    }
    PostWatchdog(clock + OneSecond());
}

std::uint32_t ug_filter_base::OneSecond() const noexcept { return static_cast<std::uint32_t>(rate_); }

void ug_filter_base::TransmitOutputs(std::uint32_t time, state_type state) noexcept {
    for (int i = 0; i < PlugCount(); ++i) {
        if (plug(i)->direction == DR_OUT) {
            plug(i)->TransmitState(time, state);
        }
    }
}

void ug_filter_base::Hold(int offset, int count) noexcept {
    // held_ has room for kMaxOutputs values, so outputs beyond that are not written.
    const int outputs = std::min(audioOutputCount, kMaxOutputs);
    for (int o = 0; o < outputs; ++o) {
        std::fill_n(outputBufferPtrs[static_cast<std::size_t>(o)] + offset, count, held_[o]);
    }
    CountDownToSleep(*this, count);
}
