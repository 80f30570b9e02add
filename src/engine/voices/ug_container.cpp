/*
 * Turns the units of a container into voices and plays notes on them. DecideVoices flags the units
 * of voice 0 that must exist per voice, or moves each drum's units to a voice of their own;
 * BuildVoices then clones the flagged units, so it has to run second. While sound runs, NoteOn
 * picks a voice, and the note calls post events to that voice's note source. The note-on and
 * note-off times kept in each Voice decide which one is reused. Separately, linked lists of panel
 * controls route controller values to the controls filed under them.
 */
#include "engine/voices/ug_container.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/CUGLookupList.h"
#include "engine/core/EngineBuilder.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"
#include "engine/core/ug_io_mod.h"
#include "engine/midi/ug_notesource.h"

namespace {

/// Voice events carry the velocity in the pointer field.
void* AsExtra(int value) noexcept {
    // The cast through 16 unsigned bits keeps a negative value from spreading its sign over the
    // whole pointer: -1 travels as 65535.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(value)));
}

/// Units of this container reached from `start` through connections, one hop at a time:
/// `next(unit, visit)` calls visit(neighbour) for each neighbour, and visit answers whether the
/// walk goes on through that neighbour.
template <class Next, class Visit>
void Walk(ug_base* start, Next&& next, Visit&& visit) {
    // Works depth first from an explicit stack. The walk ends only because visit refuses units it
    // has already marked; a visit that kept answering true would circle forever in a patch with
    // feedback.
    std::vector<ug_base*> pending{start};
    while (!pending.empty()) {
        ug_base* unit = pending.back();
        pending.pop_back();
        next(unit, [&](ug_base* neighbour) {
            if (visit(neighbour)) pending.push_back(neighbour);
        });
    }
}

/// Calls f(connector*) for every connection from the unit's outputs.
template <class F>
void ForEachOutgoing(ug_base* unit, F&& f) {
    for (int i = 0; i < unit->PlugCount(); ++i) {
        UPlug* p = unit->plug(i);
        if (p->direction != DR_OUT) continue;
        for (connector* c : p->connectors) f(c);
    }
}

/// Calls f(connector*) for every connection into the unit's inputs.
template <class F>
void ForEachIncoming(ug_base* unit, F&& f) {
    for (int i = 0; i < unit->PlugCount(); ++i) {
        UPlug* p = unit->plug(i);
        if (p->direction == DR_OUT) continue;
        for (connector* c : p->connectors) {
            // Only connections that end at this plug count; others in its list are passed over.
            if (c->to == p) f(c);
        }
    }
}

} // namespace

ug_container::~ug_container() {
    // The contents go while this unit is still whole: their connections reach its plugs.
    voices.clear();
}

void ug_container::ListInterface(InterfaceObjectArray& list) {
    list.AddUnbound(DT_AUDIO, "Spare", DR_CONTAINER_IO, "0", "",
                    IO_FROM_DOCUMENT_PLUG | IO_AUTODUPLICATE | IO_NAMEABLE,
                    "Connection to a module inside");
    list.Add(polyphony, "Polyphony", DR_PARAMETER, "6", "range 1,200", 0,
             "Limits the number of notes you can play at once. (Changes take effect next time "
             "you re-start the sound)");
    list.Add(midiAutomation, "MIDI Automation", DR_PARAMETER, "0", "", 0,
             "Enables Automation of incoming MIDI Controllers to Knobs. Requires 'MIDI "
             "Automator' module inside Container");
}

void ug_container::Open() {
    ug_base::Open();
    SetProcess(&ug_container::SleepIfIdle);
    for (const auto& voice : voices) {
        OpenVoice(*voice);
    }
}

// Also called from NoteOn for a voice added while the sound runs. Master and voice index are set
// before Open so that a unit can rely on both there. The index also replaces the tags
// GiveDrumsTheirVoices left in voiceIndex.
void ug_container::OpenVoice(Voice& voice) {
    for (const auto& unit : voice.units) {
        unit->master = master;
        unit->voiceIndex = voice.index;
        unit->Open();
    }
    voice.suspended = false;
    voice.open = true;
}

// Closes the voices from last to first and the container itself at the end. Voices that are not
// open are skipped, so their units get no Close without an Open.
void ug_container::Close() {
    for (auto voice = voices.rbegin(); voice != voices.rend(); ++voice) {
        if (!(*voice)->open) continue;
        for (const auto& unit : (*voice)->units) {
            unit->Close();
        }
        (*voice)->open = false;
    }
    ug_base::Close();
}

void ug_container::AddUnit(Voice* voice, ug_base* unit) {
    // Owned from here on, even when listing it runs out of memory.
    std::unique_ptr<ug_base> owned(unit);
    voice->units.push_back(std::move(owned));
    unit->container = this;
    if (auto* noteSource = dynamic_cast<ug_notesource*>(unit)) {
        // The first note source added becomes the voice's own. AddVoice relies on this too: adding
        // the clone of the note source is what gives a new voice its noteSource. A second one
        // stays in the voice but is reported, and the sound is asked to stop if a master is
        // already set.
        if (!voice->noteSource) {
            voice->noteSource = noteSource;
        } else {
            unit->Report("You have several 'MidiToCv', 'Soundfont Player', or 'Drum Trigger' "
                         "modules together. Put each in it's own container.");
            if (master) master->RequestStop();
        }
    }
}

ug_base* ug_container::IoMod() {
    for (const auto& unit : voices.front()->units) {
        if (unit->flags & UGF_IO_MOD) {
            return unit.get();
        }
    }
    auto* ioMod = new ug_io_mod;
    // Added before its plugs and buffers are made, so the voice already owns the unit if one of
    // those steps throws.
    AddUnit(voices.front().get(), ioMod);
    ioMod->master = master;
    ioMod->CreatePlugs();
    ioMod->SetupBuffers();
    return ioMod;
}

// ---- Deciding which units play voices -------------------------------------------------------

void ug_container::DecideVoices() {
    // Without a note source nothing is flagged and the container keeps its single voice. The
    // marking steps build on each other: MarkPolyphonicUnits reads the flags of
    // MarkAfterNoteSource, and the two insert steps read UGF_POLYPHONIC.
    ug_notesource* source = voices.front()->noteSource;
    if (!source) return;
    MarkAfterNoteSource(source);
    if (source->IsPolyphonic()) {
        MarkPolyphonicUnits();
        InsertVoiceCombiners();
        InsertVoiceMonitor(*voices.front());
    } else {
        GiveDrumsTheirVoices(source);
    }
}

void ug_container::MarkAfterNoteSource(ug_base* source) {
    // Every unit the note source's signal reaches, and every input through which it enters one.
    source->flags |= UGF_AFTER_NOTE_SOURCE;
    Walk(
        source,
        [](ug_base* unit, auto&& visit) {
            ForEachOutgoing(unit, [&](connector* c) {
                if (c->to->owner->flags & UGF_NEVER_POLYPHONIC) return;
                // The input is flagged before visit decides, so it gets its mark even when its
                // unit was reached earlier by another path or lies outside this container.
                c->to->flags |= UPF_FROM_NOTE_SOURCE;
                visit(c->to->owner);
            });
        },
        [this](ug_base* unit) {
            // The flag doubles as the record of visited units, which ends the walk in a feedback
            // loop.
            if (unit->container != this || (unit->flags & UGF_AFTER_NOTE_SOURCE)) return false;
            unit->flags |= UGF_AFTER_NOTE_SOURCE;
            return true;
        });
}

void ug_container::MarkPolyphonicUnits() {
    // A unit plays voices when it is downstream of the note source and takes the voices'
    // signal through a voice-carrying input, or feeds such a unit: everything up to the note
    // source is then per voice too. A unit whose inputs carry no voices (an adder, the host
    // output) stays single and takes the sum of the voices.
    for (const auto& unit : voices.front()->units) {
        const bool takesVoices = (unit->flags & UGF_AFTER_NOTE_SOURCE) && unit->HasPolyphonicInput();
        // A unit already marked as a feeder had its own feeders walked at that time, so it needs
        // no second walk.
        if (!takesVoices || (unit->flags & UGF_FEEDS_VOICE_INPUT)) continue;
        unit->flags |= UGF_FEEDS_VOICE_INPUT;
        Walk(
            unit.get(),
            [](ug_base* u, auto&& visit) {
                ForEachIncoming(u, [&](connector* c) { visit(c->from->owner); });
            },
            [this](ug_base* feeder) {
                const bool mark = feeder->container == this &&
                                  (feeder->flags & UGF_AFTER_NOTE_SOURCE) &&
                                  !(feeder->flags & UGF_FEEDS_VOICE_INPUT);
                if (mark) feeder->flags |= UGF_FEEDS_VOICE_INPUT;
                return mark;
            });
    }
    // Both marks are needed. With note source -> oscillator -> filter -> adder, where only the
    // filter has a voice-carrying input, the filter is marked and the walk back marks the
    // oscillator and the note source, so these three become polyphonic. The adder is downstream
    // but feeds no voice input and stays single. A unit that feeds the filter without being
    // downstream of the note source also stays single.
    const std::uint32_t both = UGF_AFTER_NOTE_SOURCE | UGF_FEEDS_VOICE_INPUT;
    for (const auto& unit : voices.front()->units) {
        if ((unit->flags & both) == both) unit->flags |= UGF_POLYPHONIC;
    }
}

void ug_container::InsertVoiceCombiners() {
    // Where a voice's signal enters a single unit through an input that takes one connection,
    // an adder takes its place, and every voice's clone then connects to that adder.
    const std::vector<ug_base*> polyphonic = UnitsOf(*voices.front(), UGF_POLYPHONIC);
    for (ug_base* unit : polyphonic) {
        for (int i = 0; i < unit->PlugCount(); ++i) {
            UPlug* output = unit->plug(i);
            if (output->direction != DR_OUT) continue;
            const char* typeName = output->dataType == DT_AUDIO  ? "Float Adder"
                                   : output->dataType == DT_MIDI ? "MIDI Adder2"
                                                                 : nullptr;
            if (!typeName) continue; // values cannot be summed
            // Copied because the loop deletes connections of this output and makes new ones.
            const std::vector<connector*> connections = output->connectors;
            for (connector* c : connections) {
                UPlug* input = c->to;
                ug_base* receiver = input->owner;
                // Polyphonic receivers are cloned with the voice, and a multi-input plug accepts
                // the connections of all voices itself, so neither needs an adder.
                if ((receiver->flags & UGF_POLYPHONIC) || (input->flags & UPF_MULTI_INPUT)) continue;
                ug_base* adder = EngineBuilder::CreateUnitByName(typeName, master);
                if (!adder) continue;
                // The adder exists by now, so a failed creation has left the old connection in
                // place. That connection must go before the adder is wired in, since the input
                // takes only one.
                delete c;
                AddUnit(LastVoice(), adder);
                adder->SetupBuffers();
                // The first flag keeps the adder single. Copying UGF_DISPLAY lets
                // InsertVoiceMonitor see that an adder in front of a display leads only to a
                // display.
                adder->flags |= UGF_NEVER_POLYPHONIC | (receiver->flags & UGF_DISPLAY);
                Connect(output, adder->plug(1));
                Connect(adder->plug(0), input);
                // Records which plug now receives signals meant for this input.
                input->proxy = adder->plug(1);
            }
        }
    }
}

// Gives a voice one monitor, connected to each audio output through which its signal leaves the
// polyphonic units for something other than a display. It is made at the first such output, so a
// voice without one gets none. Flagged polyphonic, the monitor in voice 0 is cloned by AddVoice
// like the other units.
void ug_container::InsertVoiceMonitor(Voice& voice) {
    ug_base* monitor = nullptr;
    for (ug_base* unit : UnitsOf(voice, UGF_POLYPHONIC)) {
        for (int i = 0; i < unit->PlugCount(); ++i) {
            UPlug* output = unit->plug(i);
            if (output->direction != DR_OUT || output->dataType != DT_AUDIO) continue;
            // Only whether such a connection exists matters; which one is found has no effect, and
            // an output is connected to the monitor once however many connections leave it.
            const auto leaves = std::find_if(
                output->connectors.rbegin(), output->connectors.rend(), [](const connector* c) {
                    return (c->to->owner->flags & (UGF_POLYPHONIC | UGF_DISPLAY)) == 0;
                });
            if (leaves == output->connectors.rend()) continue;
            if (!monitor) {
                monitor = EngineBuilder::CreateUnitByName("VoiceMonitor", master);
                if (!monitor) return;
                AddUnit(&voice, monitor);
                monitor->SetupBuffers();
                monitor->flags |= UGF_POLYPHONIC;
            }
            new connector(output, monitor->plug(1)); // the output itself, not its proxy
        }
    }
}

void ug_container::GiveDrumsTheirVoices(ug_notesource* source) {
    // Each drum's voice is what its outputs reach and what feeds only that; a unit reached
    // from two drums, or from a drum and elsewhere, is shared (tag 0).
    source->voiceIndex = 0;
    const auto spread = [this](ug_base* start, int tag, bool downstream) {
        const auto next = [downstream](ug_base* unit, auto&& visit) {
            if (downstream) {
                ForEachOutgoing(unit, [&](connector* c) { visit(c->to->owner, unit->voiceIndex); });
            } else {
                ForEachIncoming(unit, [&](connector* c) {
                    // MIDI connections are not followed upstream, so a unit is not drawn into a
                    // drum's voice just for sending it MIDI.
                    if (c->to->dataType != DT_MIDI) visit(c->from->owner, unit->voiceIndex);
                });
            }
        };
        std::vector<std::pair<ug_base*, int>> pending{{start, tag}};
        while (!pending.empty()) {
            auto [unit, t] = pending.back();
            pending.pop_back();
            if (unit->container != this || (unit->flags & UGF_NEVER_POLYPHONIC)) continue;
            // A tag can only go from -1 to a drum and from there to 0, so the walk ends even in a
            // loop. If drums 1 and 2 both reach a mixer, it first takes 1; when 2 arrives the two
            // differ, it becomes 0, and that 0 is passed on to what follows.
            const int newTag = unit->voiceIndex == -1 || unit->voiceIndex == t ? t : 0;
            if (newTag == unit->voiceIndex) continue;
            unit->voiceIndex = newTag;
            next(unit, [&](ug_base* neighbour, int carried) { pending.emplace_back(neighbour, carried); });
        }
    };
    const std::vector<std::vector<UPlug*>> drums = source->NumberDrumVoices();
    for (std::size_t d = 0; d < drums.size(); ++d) {
        for (UPlug* output : drums[d]) {
            for (connector* c : output->connectors) spread(c->to->owner, static_cast<int>(d) + 1, true);
        }
    }
    // The second pass goes upstream from the tagged units. A feeder no drum reached takes the tag
    // of the unit it feeds, and drops to 0 when units of two different drums pull on it.
    for (const auto& unit : voices.front()->units) {
        const int tag = unit->voiceIndex;
        if (tag <= 0) continue;
        unit->voiceIndex = -1; // so that it takes its own tag again and passes it on
        spread(unit.get(), tag, false);
    }
    // Each drum's units move to the drum's own voice.
    auto& first = voices.front()->units;
    for (auto it = first.begin(); it != first.end();) {
        const int tag = (*it)->voiceIndex;
        if (tag <= 0) {
            ++it;
            continue;
        }
        (*it)->flags |= UGF_POLYPHONIC;
        // Voices are made up to the tag without gaps, so the index equals the drum's number: if
        // the first tagged unit has tag 3, voices 1, 2 and 3 are created. They all share the one
        // note source, which stays in voice 0.
        while (static_cast<int>(voices.size()) <= tag) {
            auto& voice = voices.emplace_back(std::make_unique<Voice>(static_cast<int>(voices.size())));
            voice->noteSource = source;
            voice->note = static_cast<short>(voice->index);
        }
        voices[static_cast<std::size_t>(tag)]->units.push_back(std::move(*it));
        it = first.erase(it);
    }
    for (std::size_t v = voices.size() - 1; v >= 1; --v) {
        InsertVoiceMonitor(*voices[v]);
    }
}

std::vector<ug_base*> ug_container::UnitsOf(const Voice& voice, std::uint32_t flag) {
    std::vector<ug_base*> units;
    for (const auto& unit : voice.units) {
        if (unit->flags & flag) units.push_back(unit.get());
    }
    return units;
}

// ---- Building the voices --------------------------------------------------------------------

void ug_container::BuildVoices() {
    for (const auto& voice : voices) {
        // Sorting comes before cloning, so the clones are added in processing order as well; the
        // stable sort keeps units of equal order as they were.
        std::stable_sort(voice->units.begin(), voice->units.end(),
                         [](const auto& a, const auto& b) { return a->sortOrder < b->sortOrder; });
        for (const auto& unit : voice->units) {
            if (auto* nested = dynamic_cast<ug_container*>(unit.get())) nested->BuildVoices();
        }
    }
    const ug_notesource* source = voices.front()->noteSource;
    // A drum source already has its voices from GiveDrumsTheirVoices, so nothing is cloned for it.
    if (!source || !source->IsPolyphonic()) return;
    // Voice 0 counts towards the total: a polyphony of 8 starting from one voice adds seven, and a
    // setting of 0 or less still gives one.
    const int count = std::clamp<int>(polyphony, 1, kMaxPolyphony);
    while (static_cast<int>(voices.size()) < count) {
        AddVoice();
    }
}

Voice& ug_container::AddVoice() {
    Voice& voice = *voices.emplace_back(std::make_unique<Voice>(static_cast<int>(voices.size())));
    CUGLookupList lookup;
    const std::vector<ug_base*> prototypes = UnitsOf(*voices.front(), UGF_POLYPHONIC);
    for (ug_base* prototype : prototypes) {
        ug_base* clone = prototype->Clone(lookup);
        if (!clone) {
            continue; // an external module whose library gave no instance for this voice
        }
        clone->flags |= UGF_POLYPHONIC;
        AddUnit(&voice, clone);
        lookup.Add(prototype, clone);
    }
    // Connecting waits until all clones exist, because a clone may connect to one that comes later
    // in the list. Prototypes that gave no clone are not in the lookup and are skipped.
    for (ug_base* prototype : prototypes) {
        if (ug_base* clone = lookup.Lookup(prototype)) clone->ConnectClone(prototype, lookup);
    }
    return voice;
}

// ---- Playing notes --------------------------------------------------------------------------

int ug_container::NoteOn(std::uint32_t time, int channel, int note, int velocity, int voiceHint) noexcept {
    int e = 0;
    if (voiceHint >= 0) {
        e = voiceHint;
    } else if (voices.front()->note != 0) {
        const Voice* released = nullptr;
        const Voice* oldest = nullptr;
        for (auto it = voices.rbegin(); it != voices.rend(); ++it) {
            Voice& voice = **it;
            // The same note still sounding in another voice is told to make way. The retriggered
            // flag keeps it from being told again on the next repeat.
            if (voice.channel == channel && voice.note == note && !voice.retriggered && !voice.suspended) {
                EndNote(voice, time, UET_VOICE_NOTE_RETRIGGER, 64);
            }
            // The voice released longest ago is preferred. With voice 0 held and voices 1, 2 and 3
            // released at 500, 300 and 0, voice 3 wins; 0 belongs to a voice never played or
            // already suspended. The comparison is strict and runs backwards, so on a tie the
            // higher index wins.
            if (voice.noteOffTime < Voice::kHeld && (!released || voice.noteOffTime < released->noteOffTime)) {
                released = &voice;
            }
            if (!oldest || voice.noteOnTime < oldest->noteOnTime) {
                oldest = &voice;
            }
        }
        // While there are fewer voices than the polyphony allows, a new one is built even if a
        // released one is available. The candidates stay valid as the list grows, because it holds
        // pointers to the voices. A throw must be caught here since the method is noexcept.
        if (static_cast<int>(voices.size()) < std::clamp<int>(polyphony, 1, kMaxPolyphony)) {
            // The one allocation the audio thread makes: a voice the engine did not build yet.
            try {
                Voice& added = AddVoice();
                OpenVoice(added);
                e = added.index;
            } catch (...) {
                e = (released ? released : oldest)->index;
            }
        } else {
            e = (released ? released : oldest)->index;
        }
    }
    // A hint beyond the existing voices falls back to voice 0.
    if (e >= static_cast<int>(voices.size())) {
        e = 0;
    }
    StartNote(*voices[static_cast<std::size_t>(e)], time, channel, note, velocity);
    return e;
}

void ug_container::StartNote(Voice& voice, std::uint32_t time, int channel, int note, int velocity) noexcept {
    voice.note = static_cast<short>(note);
    // Stays 0 for a voice without a note source, which makes it the oldest when NoteOn has to take
    // a held voice.
    voice.noteOnTime = 0;
    voice.noteOffTime = Voice::kHeld;
    voice.channel = static_cast<short>(channel);
    voice.retriggered = false;
    voice.sustained = false;
    if (voice.suspended) {
        for (const auto& unit : voice.units) {
            // Uses the same test as SuspendVoice, so exactly the kinds of unit suspended there are
            // resumed, and this happens before the note-on is posted.
            if ((unit->flags & UGF_POLYPHONIC) && !(unit->flags & UGF_NOTE_SOURCE_PART)) unit->Resume();
        }
        voice.suspended = false;
    }
    if (voice.noteSource) {
        voice.noteOnTime = time;
        voice.noteSource->PostEvent(
            NewEvent(time, UET_VOICE_NOTE_ON, channel, static_cast<std::uint32_t>(note), AsExtra(velocity)),
            true);
    }
}

// Marks the voice as released from this time on, which makes it a candidate for reuse, but does
// not silence it: its units run on until SuspendVoice.
void ug_container::EndNote(Voice& voice, std::uint32_t time, int type, int velocity) noexcept {
    voice.sustained = false;
    voice.noteOffTime = time;
    if (type == UET_VOICE_NOTE_RETRIGGER) {
        voice.retriggered = true;
    }
    if (voice.noteSource) {
        voice.noteSource->PostEvent(
            NewEvent(time, type, voice.channel, static_cast<std::uint32_t>(voice.note), AsExtra(velocity)),
            true);
    }
}

Voice* ug_container::HeldVoice(int channel, int note) noexcept {
    for (auto it = voices.rbegin(); it != voices.rend(); ++it) {
        Voice& voice = **it;
        // Released voices do not match, so a note-off cannot end an older voice that has the same
        // note and is already released.
        if (voice.noteOffTime == Voice::kHeld && voice.channel == channel && voice.note == note) {
            return &voice;
        }
    }
    return nullptr;
}

void ug_container::NoteOff(std::uint32_t time, int channel, int note, int velocity) noexcept {
    if (note < 0) {
        // A negative note ends every voice on any channel, including those already released, whose
        // note-off time moves to this one.
        for (const auto& voice : voices) EndNote(*voice, time, UET_VOICE_NOTE_OFF, velocity);
    } else if (Voice* voice = HeldVoice(channel, note)) {
        EndNote(*voice, time, UET_VOICE_NOTE_OFF, velocity);
    }
}

void ug_container::SustainHold(std::uint32_t, int channel, int note) noexcept {
    if (Voice* voice = HeldVoice(channel, note)) {
        // The voice keeps the held time, so NoteOn still treats it as held and SuspendVoice leaves
        // it alone until SustainRelease ends it.
        voice->sustained = true;
    }
}

void ug_container::SustainRelease(std::uint32_t time, int channel) noexcept {
    for (const auto& voice : voices) {
        if (voice->sustained && voice->channel == channel) {
            // There is no note-off message to take a velocity from, so 64 is passed, as for a
            // retrigger.
            EndNote(*voice, time, UET_VOICE_NOTE_OFF, 64);
        }
    }
}

// Refuses a held voice. A note-off time of 0 puts the suspended voice ahead of those still fading:
// released at 48000 and then suspended, it is chosen before one released at 30000.
void ug_container::SuspendVoice(Voice* voice) noexcept {
    if (voice->noteOffTime == Voice::kHeld || voice->suspended) return;
    for (const auto& unit : voice->units) {
        if ((unit->flags & UGF_POLYPHONIC) && !(unit->flags & UGF_NOTE_SOURCE_PART)) unit->Suspend();
    }
    voice->suspended = true;
    voice->noteOffTime = 0;
}

void ug_container::ClearVoiceNote(const ug_base* noteSource) noexcept {
    for (const auto& voice : voices) {
        // Once voice 0 has note 0, the next NoteOn without a hint starts there again.
        if (voice->noteSource == noteSource) voice->note = 0;
    }
}

void ug_container::ProgramChangeToVoices(const ug_base* owner, int program) noexcept {
    for (const auto& voice : voices) {
        if (!voice->open) continue;
        for (const auto& unit : voice->units) {
            if (unit->patchOwner == owner) unit->PostProgramChange(master->SubEnd(), program);
        }
    }
}

// ---- MIDI automation of panel controls ------------------------------------------------------

void ug_container::RegisterControl(FiledControl& filing, int controller, int nrpn) noexcept {
    // Taken out of its old list first, so a control is never in two lists; a controller outside 0
    // to 127 then simply leaves it unfiled.
    UnregisterControl(filing);
    if (controller < 0 || controller > 127) return;
    filing.controller = static_cast<short>(controller);
    filing.nrpn = static_cast<short>(nrpn);
    // Controls under 99 and 101 share list 9 with those of controller 9. The controller field
    // keeps the real number, by which AutomateControls tells them apart.
    filing.list = static_cast<short>(controller == 99 || controller == 101 ? 9 : controller);
    FiledControl** end = &controlLists_[static_cast<std::size_t>(filing.list)];
    while (*end != nullptr) end = &(*end)->next;
    *end = &filing;
}

void ug_container::UnregisterControl(FiledControl& filing) noexcept {
    if (filing.list < 0) return;
    // Following the address of each link lets the first entry and later ones be removed the same
    // way.
    for (FiledControl** link = &controlLists_[static_cast<std::size_t>(filing.list)]; *link != nullptr;
         link = &(*link)->next) {
        if (*link == &filing) {
            *link = filing.next;
            break;
        }
    }
    // With the list reset to -1, a second call returns at once.
    filing.list = -1;
    filing.next = nullptr;
}

void ug_container::AutomateControls(std::uint32_t time, int controller, int nrpnA, int nrpnB,
                                    float value) noexcept {
    if (!midiAutomation || controller < 0 || controller > 127) return;
    for (const FiledControl* filed = controlLists_[static_cast<std::size_t>(controller)]; filed != nullptr;
         filed = filed->next) {
        // For controller 9, a control filed under 99 with nrpn 300 is reached only if nrpnB is
        // 300, and one filed under 101 compares with nrpnA. Controls filed under 9 itself match
        // regardless of both numbers.
        const bool matches = filed->controller == 99    ? filed->nrpn == nrpnB
                             : filed->controller == 101 ? filed->nrpn == nrpnA
                                                        : true;
        if (matches) {
            // The event's integer field carries the bit pattern of the float, so the receiver must
            // cast it back, not convert it.
            filed->control->PostEvent(NewEvent(time, UET_AUTOMATION_CONTROLLER, controller,
                                               std::bit_cast<std::uint32_t>(value)),
                                      true);
        }
    }
}

// The opposite direction to AutomateControls: a moved control is sent out, provided automation is
// on and an output unit is set.
void ug_container::ControlChanged(std::uint32_t time, int controller, int nrpn, float value) noexcept {
    if (automatorOutput != nullptr && midiAutomation) automatorOutput->SendControl(time, controller, nrpn, value);
}
