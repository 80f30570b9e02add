/*
 * Shows incoming MIDI as text. Process posts the input's messages as events, HandleEvent turns
 * each UET_MIDI event into a line through Describe, and the line goes into a text queue that the
 * panel empties. Describe and ControllerName are static and depend on nothing but their argument
 * and a shared table of controller names.
 */
#include "modules/midi/ug_midi_monitor.h"

#include <cstdio>

#include "document/parameters/it_enum_list.h"
#include "engine/events/ug_event.h"
#include "engine/midi/MidiChannelList.h"
#include "modules/controls/ug_control.h"

namespace {

/// The names of the 128 controllers: each number as "%3d", replaced by its label where the
/// controller choice list names it. Built once and then only read.
const std::array<std::string, 128>& ControllerNames() {
    static const std::array<std::string, 128> names = [] {
        std::array<std::string, 128> table;
        for (int c = 0; c < 128; ++c) {
            char number[8];
            std::snprintf(number, sizeof number, "%3d", c);
            table[static_cast<std::size_t>(c)] = number;
        }
        it_enum_list items(ug_control::kControllerNames);
        for (items.First(); !items.IsDone(); items.Next()) {
            const enum_item item = items.Current();
            // Choices with values outside the table, such as negative ones, name no controller and
            // are skipped.
            if (item.value >= 0 && item.value < 128) {
                std::string label = item.text;
                label.erase(0, label.find_first_not_of(' '));
                // Trims the blanks at both ends. For a label of blanks alone, the first erase
                // empties it and the second, with npos + 1 wrapping to 0, does nothing more.
                label.erase(label.find_last_not_of(' ') + 1);
                table[static_cast<std::size_t>(item.value)] = label;
            }
        }
        return table;
    }();
    return names;
}

} // namespace

// Builds the name table now, so that its strings are not first allocated while an event is being
// handled.
ug_midi_monitor::ug_midi_monitor() { ControllerNames(); }

const std::string& ug_midi_monitor::ControllerName(int controller) noexcept {
    return ControllerNames()[static_cast<std::size_t>(controller & 0x7F)];
}

void ug_midi_monitor::ListInterface(InterfaceObjectArray& list) {
    list.Add(in_, "MIDI In", DR_IN, "", "", 0, "MIDI Input Plug");
    list.Add(channel_, "Channel", DR_IN, "-1", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
}

void ug_midi_monitor::Open() {
    ug_base::Open();
    lines_.Print("Sound ON\n");
    SetProcess(&ug_midi_monitor::SleepIfIdle);
}

void ug_midi_monitor::Process(int count) noexcept {
    PostMidi(in_, channel_, 0);
    ug_base::Process(count);
}

void ug_midi_monitor::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_MIDI) {
        // The text goes through "%s" so that a percent sign in a controller name is not read as a
        // format.
        lines_.Print("%s", Describe(static_cast<std::uint32_t>(event->parm1)).data());
    } else {
        ug_base::HandleEvent(event);
    }
}

ug_midi_monitor::Line ug_midi_monitor::Describe(std::uint32_t message) noexcept {
    const int status = static_cast<int>(message & 0xFF);
    const int d1 = static_cast<int>(message >> 8 & 0xFF);
    const int d2 = static_cast<int>(message >> 16 & 0xFF);
    int kind = status & 0xF0;
    // A note-on with velocity 0 is a release in MIDI: status 0x90 with data 60 and 0 reads "C 1
    // Note Off ( 60,  0)".
    if (kind == 0x90 && d2 == 0) {
        kind = 0x80;
    }
    Line line{};
    char* text = line.data();
    constexpr std::size_t kLineLength = TextLines::kLineLength;
    int used = 0;
    if (kind >= 0x80 && kind < 0xF0) {
        // The prefix takes four characters, as in "C 1 " or "C16 ", and the rest of the line gets
        // that much less room. Statuses outside 0x80 to 0xEF carry no channel and start at the
        // first character.
        used = std::snprintf(text, kLineLength, "C%2d ", (status & 0x0F) + 1);
    }
    char* rest = text + used;
    const std::size_t room = kLineLength - static_cast<std::size_t>(used);
    switch (kind) {
    case 0x00:
        std::snprintf(rest, room, "Zeros bytes!\n");
        break;
    case 0x80:
        std::snprintf(rest, room, "Note Off (%3d,%3d)\n", d1, d2);
        break;
    case 0x90:
        std::snprintf(rest, room, "Note On  (%3d,%3d)\n", d1, d2);
        break;
    case 0xA0:
        std::snprintf(rest, room, "Pattern (%d)\n", d1);
        break;
    case 0xB0:
        // ControllerName masks its argument to seven bits, so without this test a data byte of 130
        // would appear under the name of controller 2.
        if (d1 >= 128) {
            std::snprintf(rest, room, "Cntlr: ILEGAL CNTRLR\n");
        } else {
            std::snprintf(rest, room, "Cntlr: %.20s (%d)\n", ControllerName(d1).c_str(), d2);
        }
        break;
    case 0xC0:
        std::snprintf(rest, room, "Prg change (%3d)\n", d1 + 1);
        break;
    case 0xD0:
        std::snprintf(rest, room, "Channel Pressure (%3d)\n", d1);
        break;
    case 0xE0:
        // Only the high seven bits are shown, from -64 to 63 with the centre at 0.
        std::snprintf(rest, room, "Bender (%3d)\n", d2 - 64);
        break;
    case 0xF0:
        // The whole message is compared, so a clock status with non-zero data bytes is shown as
        // SYSTEM.
        switch (message) {
        case 0xF8: std::snprintf(rest, room, "CLOCK\n"); break;
        case 0xFA: std::snprintf(rest, room, "CLOCK - Start\n"); break;
        case 0xFB: std::snprintf(rest, room, "CLOCK - Continue\n"); break;
        case 0xFC: std::snprintf(rest, room, "CLOCK - Stop\n"); break;
        default: std::snprintf(rest, room, "SYSTEM (%x)\n", message); break;
        }
        break;
    default:
        std::snprintf(rest, room, "Byte = %02x %02x %02x\n", kind, d1, d2);
        break;
    }
    return line;
}
