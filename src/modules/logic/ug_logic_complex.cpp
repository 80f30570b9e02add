/*
 * Moves an integer state on at rising input edges and shows it on ramped outputs. levels_ holds
 * the input levels; Apply turns a change in them into a mask of rising bits for the member's
 * Evaluate, which answers through SetOutput or ShowBits. OnPlugStateChange picks ProcessRunning,
 * which splits its stretch at each crossing, or ProcessStatic, which just fills until the outputs
 * are idle. SetupBuffers has to run before Open, since Open binds plugs into the array allocated
 * there.
 */
#include "modules/logic/ug_logic_complex.h"

namespace {

/// Samples of the ramp by which a clocked output changes: short enough to keep edges sharp,
/// long enough not to click.
constexpr int kRampLength = 4;

} // namespace

void ug_logic_complex::ListBitOutputs(InterfaceObjectArray& list, int count) {
    // There are ten names, so `count` may be at most 10.
    static const char* const names[] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"};
    for (int k = 0; k < count; ++k) {
        list.AddUnbound(DT_AUDIO, names[k], DR_OUT);
    }
}

void ug_logic_complex::SetupBuffers() {
    ug_base::SetupBuffers();
    levels_.Setup(*this);
    outputCount_ = audioOutputCount;
    outputs_ = std::make_unique<smart_output[]>(static_cast<std::size_t>(outputCount_));
}

void ug_logic_complex::Open() {
    ug_base::Open();
    levels_.Bind(*this);
    int k = 0;
    // `k` numbers the audio outputs apart from the plug index: with two inputs listed first, plug
    // 2 becomes output 0. The array was sized from audioOutputCount, so that must cover each plug
    // matched here.
    for (int i = 0; i < PlugCount(); ++i) {
        if (plug(i)->direction == DR_OUT && plug(i)->dataType == DT_AUDIO) {
            outputs_[static_cast<std::size_t>(k++)].Bind(plug(i), smart_output::MODE_LINEAR, kRampLength);
        }
    }
    SetProcess(&ug_logic_complex::ProcessStatic);
}

void ug_logic_complex::Resume() noexcept {
    ug_base::Resume();
    for (int k = 0; k < outputCount_; ++k) {
        outputs_[static_cast<std::size_t>(k)].Resume();
    }
}

void ug_logic_complex::OnPlugStateChange(std::uint32_t time, connector*, state_type) noexcept {
    // The sample is taken here because ProcessStatic never reads the inputs. Choosing a routine
    // afterwards also replaces SleepIfIdle, so a ramp just started gets written.
    Apply(time, BufferPosition());
    if (levels_.Running()) {
        SetProcess(&ug_logic_complex::ProcessRunning);
    } else {
        SetProcess(&ug_logic_complex::ProcessStatic);
    }
}

void ug_logic_complex::SetOutput(std::uint32_t time, int output, bool high) noexcept {
    smart_output& out = outputs_[static_cast<std::size_t>(output)];
    out.SetValue(time, high ? LogicInput::kOutputHigh : 0.0f, out.Length());
}

void ug_logic_complex::ShowBits(std::uint32_t time, std::uint32_t before, std::uint32_t after) noexcept {
    // Only differing bits start a ramp. From 3 (011) to 4 (100) all three differ: B0 and B1 go
    // low, B2 goes high. The limit of 32 keeps the shift within the word.
    const std::uint32_t changed = before ^ after;
    for (int k = 0; k < outputCount_ && k < 32; ++k) {
        if ((changed >> k) & 1u) {
            SetOutput(time, k, ((after >> k) & 1u) != 0);
        }
    }
}

void ug_logic_complex::Apply(std::uint32_t time, int position) noexcept {
    // Read before Update replaces the levels. With old bits 01 and new bits 10 the mask is 10; a
    // falling edge alone changes the levels but evaluates nothing.
    const std::uint32_t before = levels_.Bits();
    if (levels_.Update(position)) {
        if (const std::uint32_t rising = levels_.Bits() & ~before) {
            Evaluate(time, rising);
        }
    }
}

bool ug_logic_complex::FillOutputs(int offset, int count) noexcept {
    bool idle = true;
    for (int k = 0; k < outputCount_; ++k) {
        // `&=` does not short-circuit, so every output is filled even after one has reported that
        // it is still moving.
        idle &= outputs_[static_cast<std::size_t>(k)].Fill(offset, count);
    }
    return idle;
}

void ug_logic_complex::ProcessRunning(int offset, int count) noexcept {
    const int end = offset + count;
    int position = offset;
    for (;;) {
        // A result of `end` means no crossing is left. With offset 0, count 64 and a crossing at
        // 20, samples 0 to 19 are filled with the old state, the edge is applied at clock + 20,
        // and the rest follows on the next turn.
        const int next = levels_.NextChange(position, end);
        if (next > position) {
            FillOutputs(position, next - position);
        }
        if (next == end) {
            return;
        }
        Apply(clock + static_cast<std::uint32_t>(next - offset), next);
        position = next;
    }
}

void ug_logic_complex::ProcessStatic(int offset, int count) noexcept {
    if (FillOutputs(offset, count)) {
        SetProcess(&ug_logic_complex::SleepIfIdle);
    }
}

namespace {

// These values are the positions of the inputs in ListInterface, because level bits follow plug
// order; reordering the plugs means changing them too.
enum CounterInput : int { kCounterClock = 0, kCounterReset = 1 };
enum ShiftInput : int { kShiftClock = 0, kShiftInput = 1, kShiftReset = 2 };

constexpr std::uint32_t Bit(int input) noexcept { return 1u << input; }

/// A count after the edges of a counter's inputs: cleared by a rising Reset, one up by a
/// rising Clock while Reset is low.
std::uint32_t CountEdges(std::uint32_t count, std::uint32_t rising, bool resetHigh) noexcept {
    // Reset is tested first, so Clock and Reset rising at the same sample give 0, not 1.
    if (rising & Bit(kCounterReset)) {
        return 0;
    }
    return (rising & Bit(kCounterClock)) && !resetHigh ? count + 1 : count;
}

void ListClockAndReset(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Clock", DR_IN, "", "", IO_POLYPHONIC_INPUT);
    list.AddUnbound(DT_AUDIO, "Reset", DR_IN, "", "", IO_POLYPHONIC_INPUT);
}

} // namespace

void ug_logic_counter::ListInterface(InterfaceObjectArray& list) {
    ListClockAndReset(list);
    list.AddUnbound(DT_AUDIO, "Out", DR_OUT, "", "", IO_AUTODUPLICATE);
}

void ug_logic_counter::Open() {
    ug_logic_complex::Open();
    // The first output has to be raised here, as Evaluate acts only when the count changes.
    if (OutputCount() > 0) {
        SetOutput(clock, static_cast<int>(count_), true);
    }
}

void ug_logic_counter::Evaluate(std::uint32_t time, std::uint32_t rising) noexcept {
    std::uint32_t next = CountEdges(count_, rising, High(kCounterReset));
    // With four outputs, a clock at count 3 gives 4 and wraps to 0. With none, every result
    // becomes 0 and equals count_, so the empty array is never indexed.
    if (next >= static_cast<std::uint32_t>(OutputCount())) {
        next = 0;
    }
    if (next != count_) {
        SetOutput(time, static_cast<int>(count_), false);
        SetOutput(time, static_cast<int>(next), true);
        count_ = next;
    }
}

void ug_logic_decade::ListInterface(InterfaceObjectArray& list) {
    ListClockAndReset(list);
    ListBitOutputs(list, 10);
}

void ug_logic_Bin_Count::ListInterface(InterfaceObjectArray& list) {
    ListClockAndReset(list);
    ListBitOutputs(list, 8);
}

void ug_logic_Bin_Count::Evaluate(std::uint32_t time, std::uint32_t rising) noexcept {
    const std::uint32_t next = CountEdges(count_, rising, High(kCounterReset));
    // At 255 to 256 the low eight bits all differ and go low, while bit 8 has no output to show
    // it.
    ShowBits(time, count_, next);
    count_ = next;
}

void ug_logic_shift::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Clock", DR_IN, "", "", IO_POLYPHONIC_INPUT);
    list.AddUnbound(DT_AUDIO, "Input", DR_IN, "", "", IO_POLYPHONIC_INPUT);
    list.AddUnbound(DT_AUDIO, "Reset", DR_IN, "", "", IO_POLYPHONIC_INPUT);
    ListBitOutputs(list, 10);
}

void ug_logic_shift::Evaluate(std::uint32_t time, std::uint32_t rising) noexcept {
    std::uint32_t next = register_;
    // Only the rising edge clears: unlike in the counters, clocks go on shifting while Reset stays
    // high.
    if (rising & Bit(kShiftReset)) {
        next = 0;
    }
    if (rising & Bit(kShiftClock)) {
        // Levels are updated before Evaluate, so an Input that rises together with Clock is
        // shifted in as 1. Register 5 (101) with Input high becomes 11 (1011).
        next = (next << 1) | static_cast<std::uint32_t>(High(kShiftInput));
    }
    ShowBits(time, register_, next);
    register_ = next;
}
