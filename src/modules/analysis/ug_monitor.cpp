/*
 * Copies the input to the output while counting denormals, and writes text lines for the panel
 * from three sources: timed checks, input state changes and MIDI events. Open installs the copying
 * and starts two functions that post themselves again after each run, PrintPeriodically only when
 * a print time is set and CheckState ten times a second. They share the remembered and last
 * printed values, which keep unchanged readings from being reported again.
 */
#include "modules/analysis/ug_monitor.h"

#include <cstdio>
#include <cstring>

#include "engine/core/connector.h"
#include "engine/events/ug_event.h"
#include "engine/midi/MidiChannelList.h"
#include "modules/midi/ug_midi_monitor.h"

namespace {

const char* StateName(state_type state) noexcept {
    switch (state) {
    case ST_STOP: return "ST_STOP";
    case ST_ONE_OFF: return "ST_ONE_OFF";
    case ST_RUN: return "ST_RUN";
    default: return "?";
    }
}

/// A sample that is not zero but has no exponent: slow to compute on most processors.
bool Denormal(float x) noexcept {
    // The bits are copied out because reading a float through an integer pointer is undefined. The
    // first mask drops the sign, so -0.0 is not counted; the second keeps the exponent. 1e-40
    // counts, 1e-37 does not.
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7FFFFFFFu) != 0 && (bits & 0x7F800000u) == 0;
}

} // namespace

void ug_monitor::ListInterface(InterfaceObjectArray& list) {
    // The order of these calls must match the Plug enum, whose values are used as plug indices
    // elsewhere in this class.
    list.Add(midiIn_, "MIDI In", DR_IN, "", "", 0, "MIDI Input Plug");
    list.Add(channel_, "Channel", DR_IN, "0", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
    list.Add(in_, "Signal in", DR_IN, "0", "", IO_NOT_POLYPHONIC, "Signal to Monitor, passed direct through to Output");
    list.Add(out_, "Signal Out", DR_OUT);
    list.Add(printTime_, "Print Time", DR_PARAMETER, "0", "", 0,
             "Time in seconds between debug window printouts. (0 for none");
    list.Add(printStates_, "Print Input Stat Changes", DR_PARAMETER, "0", "", 0,
             "Print changes in input status to debug window");
    list.Add(printTicks_, "Print 'tick' processing", DR_PARAMETER, "0", "", 0,
             "Prints debug info for every processed sample (passthru routine)");
    list.Add(displayMode_, "Disp Mode", DR_IN, "0", "Func List, Func Changes, In Voltage, Denormal Count");
    list.Add(traceWindow_, "Use Trace Window", DR_PARAMETER, "0", "", 0, "Prints debug info to C++ trace window");
}

void ug_monitor::Open() {
    ug_base::Open();
    SetProcess(&ug_monitor::PassThrough);
    const double rate = SampleRate();
    // A print time of 0 starts no timer. The upper bound keeps the sample count within 32 bits; at
    // 44100 Hz that rules out periods beyond about 25 hours.
    if (printTime_ > 0.0 && printTime_ * rate < 4.0e9) {
        PostRunFunction(clock + static_cast<std::uint32_t>(printTime_ * rate), &ug_monitor::PrintPeriodically);
    }
    PostRunFunction(clock + static_cast<std::uint32_t>(rate / 10), &ug_monitor::CheckState);
}

void ug_monitor::Process(int count) noexcept {
    // MIDI is posted before the base class processes the block; the messages arrive in HandleEvent
    // as UET_MIDI events.
    PostMidi(midiIn_, channel_, 0);
    ug_base::Process(count);
}

void ug_monitor::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_MIDI) {
        // The text goes through "%s" so that a percent sign in it could not be taken for a format.
        lines_.Print("%s", Describe(static_cast<std::uint32_t>(event->parm1)).data());
    } else {
        ug_base::HandleEvent(event);
    }
}

void ug_monitor::OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept {
    if (c->to->Index() != kSignalIn) return;
    if (printStates_) {
        const auto rate = static_cast<std::uint32_t>(SampleRate());
        // Splits the sample time into seconds and a remainder: at 44100 Hz, time 66150 prints as
        // 1.500 sec with 22050 samps. A rate of 0 prints zeros and avoids the division.
        const std::uint32_t seconds = rate ? time / rate : 0;
        const std::uint32_t within = rate ? time % rate : 0;
        lines_.Print("%3u.%03u sec (%05u samps) Inp Status %s.   %.2f V\n", seconds, rate ? within * 1000 / rate : 0,
                     within, StateName(newState), static_cast<double>(plug(kSignalIn)->GetValue()) * 10.0);
        // Set only while state printing is on; otherwise CheckState finds no difference and asks
        // for no refresh.
        rememberedState_ = newState;
        QueueDocumentRefresh();
    }
    // Passed on whether or not printing is enabled, since the output carries the same signal and
    // units after it need its state.
    plug(kSignalOut)->TransmitState(time, newState);
}

void ug_monitor::PassThrough(int offset, int count) noexcept {
    for (int i = offset; i < offset + count; ++i) {
        denormals_ += Denormal(in_[i]) ? 1u : 0u;
        out_[i] = in_[i];
    }
}

void ug_monitor::PrintPeriodically() noexcept {
    if (displayMode_ == kInVoltage) {
        const float volts = plug(kSignalIn)->GetValue() * 10.0f;
        // Compared with the last printed value, which starts at 0, so an input resting at 0 V
        // prints nothing.
        if (volts != printedVolts_) {
            printedVolts_ = volts;
            lines_.Print("%f Volts\n", static_cast<double>(volts));
        }
    } else if (displayMode_ == kDenormalCount && denormals_ != printedDenormals_) {
        printedDenormals_ = denormals_;
        lines_.Print("%u Denormals\n", denormals_);
    }
    // Posts itself again; without this there would be a single printout.
    PostRunFunction(clock + static_cast<std::uint32_t>(printTime_ * SampleRate()), &ug_monitor::PrintPeriodically);
}

void ug_monitor::CheckState() noexcept {
    if (rememberedState_ != checkedState_) {
        checkedState_ = rememberedState_;
        QueueDocumentRefresh();
        // A one-off state is noted once and then treated as stopped. The next check, a tenth of a
        // second later, sees that as a further change and refreshes the display again.
        if (rememberedState_ == ST_ONE_OFF) rememberedState_ = ST_STOP;
    }
    PostRunFunction(clock + static_cast<std::uint32_t>(SampleRate() / 10), &ug_monitor::CheckState);
}

std::array<char, TextLines::kLineLength> ug_monitor::Describe(std::uint32_t message) noexcept {
    // The status is the lowest byte, followed by the two data bytes: 0x403C90 gives status 0x90,
    // d1 60 and d2 64, printed as Note On.
    const int status = static_cast<int>(message & 0xFF);
    const int d1 = static_cast<int>(message >> 8 & 0xFF);
    const int d2 = static_cast<int>(message >> 16 & 0xFF);
    int kind = status & 0xF0;
    // By MIDI convention a note-on with velocity 0 is a note-off, so 0x003C90 prints as Note Off.
    if (kind == 0x90 && d2 == 0) kind = 0x80;
    std::array<char, TextLines::kLineLength> text{};
    char* line = text.data();
    const std::size_t size = text.size();
    switch (kind) {
    case 0x80: std::snprintf(line, size, "Note Off (%3d,%3d)\n", d1, d2); break;
    case 0x90: std::snprintf(line, size, "Note On  (%3d,%3d)\n", d1, d2); break;
    case 0xA0: std::snprintf(line, size, "Patern (%d)\n", d1); break;
    // The name is cut to 20 characters to fit the line; the temporary string lives until snprintf
    // has returned.
    case 0xB0: std::snprintf(line, size, "Control (%.20s 0x%02x )\n", ug_midi_monitor::ControllerName(d1).c_str(), d2); break;
    case 0xC0: std::snprintf(line, size, "Prg change (%3d)\n", d1); break;
    case 0xD0: std::snprintf(line, size, "Channel Pressure (%3d)\n", d1); break;
    case 0xE0: std::snprintf(line, size, "Bender (%3d)\n", d1); break;
    // Reached by system messages (0xF0 and up) and by bytes below 0x80, which are no status at
    // all.
    default:
        if (status == 0) {
            std::snprintf(line, size, "Zeros bytes!\n");
        } else {
            std::snprintf(line, size, "Byte = %02x %02x %02x\n", status, d1, d2);
        }
        break;
    }
    return text;
}
