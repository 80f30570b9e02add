/*
 * Maps a signal through a transfer curve shared by a unit and its voice clones. SendStoredValue
 * publishes a new curve, and the audio routines take the newest one at each call. The input's
 * state picks the routine: ProcessRunning maps sample by sample, while ProcessStatic repeats one
 * value and counts down to sleep.
 */
#include "modules/waveshapers/ug_wave_shaper.h"

#include <utility>

#include "engine/core/SampleSpan.h"
#include "engine/core/connector.h"
#include "modules/waveshapers/ShaperCurve.h"

namespace {

ShaperCurveTable::Fill FillFor(ug_wave_shaper::Source source) noexcept {
    return source == ug_wave_shaper::Source::kPoints ? &ShaperCurve::FillFromPoints : &ShaperCurve::FillFromFormula;
}

} // namespace

ug_wave_shaper::ug_wave_shaper(Source source) : ug_wave_shaper(source, std::make_shared<ShaperCurveTable>()) {
    // A new table holds only zeros, so it is filled at once; the empty text selects the default
    // points or formula.
    curve_->Publish(FillFor(source), {});
}

ug_wave_shaper::ug_wave_shaper(Source source, std::shared_ptr<ShaperCurveTable> curve)
    : source_(source), curve_(std::move(curve)) {}

void ug_wave_shaper::ListInterface(InterfaceObjectArray& list) {
    // Only the program-change switch of the control plugs: the curve is not a MIDI controller.
    list.Add(in_, "Signal In", DR_IN, "0", "", IO_POLYPHONIC_INPUT);
    list.Add(out_, "Signal Out", DR_OUT);
    list.Add(ignoreProgramChange, "Ignore Program Change", DR_PARAMETER, "0", "", 0,
             "Prevents this control responding to patch changes from 'Patch Select' module");
}

void ug_wave_shaper::Open() {
    ug_control::Open();
    RestartStatic();
}

void ug_wave_shaper::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    // Not the control base's: it refiles the control when its MIDI controller plugs change,
    // and this module has none.
    if (c->to != plug(0)) return;
    if (newState == ST_RUN) {
        SetProcess(&ug_wave_shaper::ProcessRunning);
    } else {
        RestartStatic();
    }
    plug(1)->TransmitState(time, newState);
}

void ug_wave_shaper::SendStoredValue(double number, const std::string& text, int code) {
    // The curve goes out before the base class passes the change on, so a static unit recomputes
    // from the new one.
    curve_->Publish(FillFor(source_), text);
    ug_control::SendStoredValue(number, text, code);
}

void ug_wave_shaper::SetFromStoredValue(bool) noexcept {
    // A running unit needs no restart, since ProcessRunning fetches the newest curve by itself.
    if ((flags & UGF_OPEN) == 0 || plug(0)->state == ST_RUN) return;
    RestartStatic();
    plug(1)->TransmitState(clock, ST_ONE_OFF);
}

void ug_wave_shaper::RestartStatic() noexcept {
    SetProcess(&ug_wave_shaper::ProcessStatic);
    ResetStaticCountdown();
}

void ug_wave_shaper::ProcessRunning(int offset, int count) noexcept {
    const ULookup& curve = curve_->Current();
    MapSpan(out_ + offset, count, [&curve](float x) { return Shape(curve, x); }, in_ + offset);
}

void ug_wave_shaper::ProcessStatic(int offset, int count) noexcept {
    // A static input holds one value, so its first sample stands for the whole span.
    FillSpan(out_ + offset, count, Shape(curve_->Current(), in_[offset]));
    CountDownToSleep(*this, count);
}
