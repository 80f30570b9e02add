// Note Gate: an external module in C++. Its "Gate" output is high (5 V) while any note of its
// MIDI input is held, from the note's very sample on, and its "Last Note" text output names the
// last note played ("A4"). It shows events placed within a stretch, MIDI input, and a text
// output set through the host.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

#include "quorvel/module.h"

namespace {

// Turns MIDI events into a gate signal and a note name. Dispatch passes each event to Take, which
// updates the table of held notes, has NameNote set the text, and queues a timed level through
// SetGate. SubProcess then runs Compute, which writes the queued levels into the gate buffer at
// their sample positions and empties the queue. NoteGateMain creates the instances and links them
// into a shared list, which a static object's destructor frees.
enum Plug : int { kMidiIn = 0, kGate = 1, kLastNote = 2, kPlugCount };

class NoteGate {
public:
    explicit NoteGate(QvpHostCallback host) : host_(host) {
        instance_.magic = QVP_MAGIC;
        // The record is not the first member, so casting its address to NoteGate would be wrong.
        // The stored pointer also ties the object to its address: it must not be copied or moved.
        instance_.libraryData[0] = reinterpret_cast<intptr_t>(this); // the way back from the record
        instance_.dispatcher = &NoteGate::Dispatch;
        instance_.subProcess = &NoteGate::SubProcess;
    }

    static NoteGate* Of(QvpModuleInstance* instance) { return reinterpret_cast<NoteGate*>(instance->libraryData[0]); }
    QvpModuleInstance* Instance() { return &instance_; }

    NoteGate* next = nullptr; // every instance, freed when the library is unloaded

private:
    static intptr_t Dispatch(QvpModuleInstance* instance, int32_t opcode, intptr_t index, intptr_t, void* ptr,
                             float) {
        NoteGate& self = *Of(instance);
        switch (opcode) {
        case QVP_OP_GET_MODULE_INFO: {
            auto& info = *static_cast<QvpModuleInfo*>(ptr);
            info.name = "Note Gate (C++)";
            info.identifier = "QvExampleNoteGate";
            info.description = "A gate while notes are held, and the last note's name.";
            return 1;
        }
        case QVP_OP_DESCRIBE_PLUG:
            return self.Describe(index, *static_cast<QvpPlugProperties*>(ptr));
        case QVP_OP_START:
            // Queues a low level at the current clock, so the output has a stated value before any
            // note arrives.
            self.SetGate(self.Call(QVP_HOST_GET_CLOCK), 0.0f);
            return 0;
        case QVP_OP_EVENT:
            self.Take(*static_cast<const QvpEvent*>(ptr));
            return 0;
        case QVP_OP_CAN_SLEEP:
            return 0;
        default:
            return 0;
        }
    }

    static void SubProcess(QvpModuleInstance* instance, int32_t offset, int32_t count) {
        Of(instance)->Compute(offset, count);
    }

    intptr_t Call(int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return host_(&instance_, opcode, index, value, ptr, 0.0f);
    }

    intptr_t Describe(intptr_t index, QvpPlugProperties& plug) {
        switch (index) {
        case kMidiIn:
            plug.direction = QVP_DR_IN;
            plug.datatype = QVP_DT_MIDI;
            plug.name = "MIDI In";
            return 1;
        case kGate:
            plug.member = &gateBuffer_;
            // The host gets the address of the pointer; nothing in this class assigns it, yet
            // Compute writes through it.
            plug.direction = QVP_DR_OUT;
            plug.datatype = QVP_DT_AUDIO;
            plug.name = "Gate";
            plug.defaultValue = "0";
            return 1;
        case kLastNote:
            plug.member = &lastNote_;
            plug.direction = QVP_DR_OUT;
            plug.datatype = QVP_DT_TEXT;
            plug.name = "Last Note";
            return 1;
        default:
            return 0;
        }
    }

    void Take(const QvpEvent& event) {
        if (event.type != QVP_EVENT_MIDI) return;
        // The low byte holds the status, then come note and velocity: 0x643C90 gives status 0x90,
        // note 60, velocity 100. The mask drops the channel, so the same key on two channels
        // shares one entry.
        const int status = event.parm1 & 0xF0;
        const int note = (event.parm1 >> 8) & 0x7F;
        const int velocity = (event.parm1 >> 16) & 0x7F;
        if (status == 0x90 && velocity > 0) {
            held_[static_cast<std::size_t>(note)] = true;
            NameNote(event.time, note);
        } else if (status == 0x80 || status == 0x90) {
            held_[static_cast<std::size_t>(note)] = false;
        } else {
            return;
        }
        // Searches the whole table, so releasing one of two held keys keeps the gate high.
        const bool any = std::find(held_.begin(), held_.end(), true) != held_.end();
        SetGate(static_cast<std::uint32_t>(event.time), any ? 0.5f : 0.0f);
    }

    void NameNote(std::uint32_t time, int note) {
        static const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        char text[8];
        // Note 69 gives names[9] and 69 / 12 - 1 = 4, so "A4"; note 0 gives "C-1". The longest
        // name, "C#-1", fits with its terminator.
        std::snprintf(text, sizeof text, "%s%d", names[note % 12], note / 12 - 1);
        Call(QVP_HOST_SET_TEXT, kLastNote, reinterpret_cast<intptr_t>(text));
        Call(QVP_HOST_SET_STATE, kLastNote, QVP_ST_ONE_OFF, reinterpret_cast<void*>(static_cast<std::uintptr_t>(time)));
    }

    /// Remembers a change of the gate for the stretch to come; its output changes there once.
    void SetGate(std::uint32_t time, float level) {
        // The host call below carries only the time; the level reaches the output through this
        // queue.
        if (changeCount_ < changes_.size()) changes_[changeCount_++] = {time, level};
        Call(QVP_HOST_SET_STATE, kGate, QVP_ST_ONE_OFF, reinterpret_cast<void*>(static_cast<std::uintptr_t>(time)));
    }

    void Compute(int32_t offset, int32_t count) {
        const auto blockStart = static_cast<std::uint32_t>(Call(QVP_HOST_GET_BLOCK_START));
        int32_t position = offset;
        for (std::size_t c = 0; c < changeCount_; ++c) {
            // The unsigned difference cast to signed survives a wrap of the clock, and a change
            // from before the stretch clamps to its start. With block start 1000, offset 0 and
            // count 96, a change at 1010 lands on sample 10: samples 0 to 9 keep the old level.
            const int32_t at = std::clamp(static_cast<int32_t>(changes_[c].time - blockStart), offset, offset + count);
            std::fill(gateBuffer_ + position, gateBuffer_ + std::max(position, at), level_);
            // Never moves back, so a change timed before its predecessor overwrites nothing
            // already filled and only replaces the level from here on.
            position = std::max(position, at);
            level_ = changes_[c].level;
        }
        std::fill(gateBuffer_ + position, gateBuffer_ + offset + count, level_);
        changeCount_ = 0;
    }

    struct Change {
        std::uint32_t time;
        float level;
    };

    QvpModuleInstance instance_{}; // what the engine sees
    QvpHostCallback host_;
    float* gateBuffer_ = nullptr;
    char* lastNote_ = nullptr;
    std::array<bool, 128> held_{};
    std::array<Change, 64> changes_{};
    std::size_t changeCount_ = 0;
    // Level after the last change applied, carried into the next stretch.
    float level_ = 0.0f;
};

std::atomic<NoteGate*> everyNoteGate{nullptr};

struct FreeEveryNoteGate {
    ~FreeEveryNoteGate() {
        // Detaches the whole list first; below, each next pointer is read before its node is
        // deleted.
        NoteGate* gate = everyNoteGate.exchange(nullptr);
        while (gate != nullptr) delete std::exchange(gate, gate->next);
    }
} freeEveryNoteGate;

} // namespace

extern "C" {
QVP_ENTRY(NoteGateMain);
}

QvpModuleInstance* NoteGateMain(QvpHostCallback hostCallback) {
    // An allocation failure becomes a null return instead of an exception crossing the C
    // interface.
    auto* gate = new (std::nothrow) NoteGate(hostCallback);
    if (gate == nullptr) return nullptr;
    gate->next = everyNoteGate.load();
    // A failed exchange stores the current head in gate->next, so the retry needs no body.
    while (!everyNoteGate.compare_exchange_weak(gate->next, gate)) {
    }
    return gate->Instance();
}
