/*
 * Keeps a running mean of the input in value_ and, on a much slower timer, copies it to an atomic
 * that other threads can read. Average is the process routine, while Update posts itself again
 * after each period. Update ends that chain when the value has not changed and the input was
 * static; OnPlugStateChange then starts both again.
 */
#include "modules/analysis/ug_volt_meter.h"

#include <algorithm>

#include "engine/core/connector.h"

namespace {

/// The averaging holds over at most this many samples at a time.
constexpr int kWindow = 1000;

} // namespace

ug_volt_meter::ug_volt_meter() { flags |= UGF_DISPLAY | UGF_NEVER_POLYPHONIC; }

void ug_volt_meter::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Input signal");
    list.Add(mode_, "Mode", DR_PARAMETER, "0", "DC,AC RMS", 0,
             "Choose between DC Average Voltage, or AC RMS Voltage Readout");
    list.Add(updateRate_, "Update Rate", DR_PARAMETER, "0", "Regular=2, Fast=5", 0,
             "Chooses how often the display is updated");
}

void ug_volt_meter::Open() {
    ug_base::Open();
    SelectAverage();
    // A new unit's value_ is 0, so it differs from -1 and the Update call below publishes it at
    // once.
    published_.store(-1.0f, std::memory_order_release);
    staticSinceUpdate_ = plug(kSignal)->state < ST_RUN;
    updating_ = true;
    Update();
}

void ug_volt_meter::SelectAverage() noexcept {
    mode_ == kAcRms ? SetProcess(&ug_volt_meter::Average<kAcRms>) : SetProcess(&ug_volt_meter::Average<kDc>);
}

int ug_volt_meter::UpdatePeriod() const noexcept {
    // At 44100 Hz a rate of 2 gives 22050 samples and 5 gives 8820; zero or less counts as 2.
    const int rate = updateRate_ > 0 ? updateRate_ : 2;
    return std::max(static_cast<int>(SampleRate()) / rate, 1);
}

void ug_volt_meter::OnPlugStateChange(std::uint32_t, connector* c, state_type newState) noexcept {
    Wake();
    const int index = c->to->Index();
    if (index == kSignal && newState >= ST_RUN) staticSinceUpdate_ = false;
    // While the unit sleeps its process routine is SleepIfIdle, so waking has to put the averaging
    // back even when the mode is the same.
    if (index == kMode || !updating_) SelectAverage();
    if (!updating_) {
        updating_ = true;
        PostRunFunction(clock + static_cast<std::uint32_t>(UpdatePeriod()), &ug_volt_meter::Update);
    }
}

template <ug_volt_meter::Mode M>
void ug_volt_meter::Average(int offset, int count) noexcept {
    // The running mean forgets n of its thousand samples for n new ones; in pieces of at most a
    // thousand samples, so that it stays a mean at any block length.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kWindow);
        float sum = 0.0f;
        for (int i = offset + done; i < offset + done + n; ++i) sum += M == kAcRms ? in_[i] * in_[i] : in_[i];
        // From 0, a block of 100 samples at 0.5 gives (50 + 900 * 0) / 1000 = 0.05 in DC mode, and
        // the next one (50 + 900 * 0.05) / 1000 = 0.095.
        value_ = (sum + static_cast<float>(kWindow - n) * value_) * (1.0f / kWindow);
        done += n;
    }
}

void ug_volt_meter::Update() noexcept {
    const bool changed = value_ != published_.load(std::memory_order_relaxed);
    if (changed) {
        published_.store(value_, std::memory_order_release);
        QueueDocumentRefresh();
    } else if (staticSinceUpdate_) {
        // Nothing moves: sleep until the input changes.
        updating_ = false;
        SetProcess(&ug_volt_meter::SleepIfIdle);
        return;
    }
    // Starts the flag for the next period; OnPlugStateChange clears it as soon as the input runs,
    // so sleep needs a whole period without a running input.
    staticSinceUpdate_ = plug(kSignal)->state < ST_RUN;
    PostRunFunction(clock + static_cast<std::uint32_t>(UpdatePeriod()), &ug_volt_meter::Update);
}
