/*
 * Takes a unit through its life in the engine: plugs are created from the interface description,
 * buffers are set up, plugs are connected, and Open queues the first state changes. Process then
 * cuts its stretch at the queued events, and HandleEvent turns state changes into calls of
 * OnPlugStateChange, where a unit can install another process function. The asleep and
 * UGF_SUSPENDED marks govern its place on the master's run list. SetupBuffers has to come before
 * Connect, which passes on a source's block only when both plugs have storage.
 */
#include "engine/core/ug_base.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "document/model/CUG.h"
#include "engine/core/CUGLookupList.h"
#include "document/model/Refreshable.h"
#include "engine/core/EngineHost.h"
#include "engine/core/EngineBuilder.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/events/SplitAtEvents.h"
#include "engine/core/connector.h"
#include "engine/midi/midi_input.h"
#include "engine/voices/ug_container.h"
#include "platform/os/MessageSink.h"

ug_base::ug_base() : EventProcessor(nullptr), processFunction(&ug_base::DoNothing) {}

ug_base::~ug_base() {
    if (master) {
        master->RemoveUnit(this);
    }
    // Plugs go before the queue, so every connector, and every event queued for one, is gone
    // before the units around this one can see them again.
    plugs_.clear();
}

void ug_base::HandleUINotify(int code, int value) noexcept {
    if (code != 1) {
        return;
    }
    for (int i = PlugCount() - 1; i >= 0; --i) {
        UPlug* p = plug(i);
        if (p->direction == DR_OUT && p->TakeUnsentValue()) {
            p->TransmitState(clock, ST_ONE_OFF);
        }
    }
}

void ug_base::HandleEvent(ug_event* event) noexcept {
    switch (event->type) {
    case UET_STAT_CHANGE:
        ReceiveState(*event);
        break;
    case UET_RUN_FUNCTION:
        event->Call()();
        break;
    case UET_UI_NOTIFY:
        HandleUINotify(event->parm1, static_cast<int>(event->parm2));
        break;
    default:
        break;
    }
}

// The connector's position in the plug's list is also its index in the input array. State and
// value are stored before OnPlugStateChange, so an override sees the new ones, ST_ONE_OFF
// included; afterwards a one-off decays to ST_STOP in both the plug and the array entry.
void ug_base::ReceiveState(const ug_event& event) noexcept {
    auto* c = static_cast<connector*>(event.extra);
    UPlug* to = c->to;
    const auto newState = static_cast<state_type>(event.parm1);
    int entry = -1;
    if (BaseInputArray* array = to->InputArray()) {
        entry = static_cast<int>(std::find(to->connectors.begin(), to->connectors.end(), c) -
                                 to->connectors.begin());
        array->State(entry) = newState;
    }
    to->state = newState;
    if (to->dataType == DT_TEXT || to->dataType == DT_DOUBLE) {
        to->CopyValueFrom(*c->from); // read now: the value was too large to travel with the event
    } else {
        to->StoreValueBits(event.parm2);
    }
    OnPlugStateChange(event.time, c, newState);
    if (newState == ST_ONE_OFF) {
        to->state = ST_STOP;
        if (entry >= 0) {
            to->InputArray()->State(entry) = ST_STOP;
        }
    }
}

ug_base* ug_base::Clone(CUGLookupList&) {
    // Owned here until it is listed: building its plugs may run out of memory.
    std::unique_ptr<ug_base> owned(Create());
    if (!owned) {
        return nullptr; // a unit whose type could not give it another instance
    }
    ug_base* clone = owned.get();
    clone->documentModule = documentModule;
    clone->sortOrder = sortOrder;
    clone->container = container;
    clone->patchOwner = patchOwner;
    clone->master = master;
    clone->CreatePlugs();
    // CreatePlugs leaves out the plugs that come from the document, so they are added here by
    // count: with 5 plugs on the prototype and 3 on the clone, indices 3 and 4 are made.
    // ConnectClone pairs plugs by index and relies on this.
    for (int i = clone->PlugCount(); i < PlugCount(); ++i) {
        clone->AddPlug(std::make_unique<UPlug>(clone, plug(i)->direction, plug(i)->dataType, 0));
    }
    for (int i = 0; i < std::min(PlugCount(), clone->PlugCount()); ++i) {
        clone->plug(i)->direction = plug(i)->direction;
        clone->plug(i)->dataType = plug(i)->dataType;
        clone->plug(i)->flags = plug(i)->flags;
    }
    clone->SetupBuffers();
    // A voice added while the engine runs is cloned from open, perhaps suspended, units.
    clone->flags = (flags & ~(UGF_OPEN | UGF_SUSPENDED)) | UGF_CLONE;
    // Listed last, with its master and plugs in place: the user-interface thread walks the list
    // (to hand panel values to every voice) while the audio thread adds a voice at a note-on.
    clone->clones.store(clones.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The clone goes in directly after this unit: with A listed already, adding B gives unit, B,
    // A. The release store publishes the clone's link and contents together with the pointer.
    clones.store(clone, std::memory_order_release);
    return owned.release();
}

// A connection out of the prototype is repeated towards the receiver that the lookup gives for its
// owner, at the same plug index, and is skipped when there is none. A connection into it is
// repeated from the same source if that source is not polyphonic, so several voices can share it.
void ug_base::ConnectClone(ug_base* prototype, CUGLookupList& lookup) {
    for (int i = std::min(prototype->PlugCount(), PlugCount()) - 1; i >= 0; --i) {
        // Connecting may put an adder in front of a shared input, which replaces a connection
        // of the prototype's plug: walk a copy.
        const std::vector<connector*> connections = prototype->plug(i)->connectors;
        for (auto c = connections.rbegin(); c != connections.rend(); ++c) {
            UPlug* from = (*c)->from;
            UPlug* to = (*c)->to;
            if (from->owner == prototype) {
                ug_base* receiver = lookup.Lookup(to->owner);
                const int index = to->Index();
                if (receiver && index < receiver->PlugCount()) {
                    Connect(plug(i), receiver->plug(index));
                }
            } else if ((from->owner->flags & UGF_POLYPHONIC) == 0) {
                Connect(from, plug(i));
            }
            // A polyphonic source's own clone makes that connection.
        }
    }
}

void ug_base::Wake() noexcept {
    if (asleep) {
        master->InsertUnit(this);
        asleep = false;
    }
}

// The asleep mark is left alone, so that Resume can tell a unit that was running from one that was
// already asleep.
void ug_base::Suspend() noexcept {
    if ((flags & UGF_NOT_SUSPENDABLE) == 0) {
        master->RemoveUnit(this);
        flags |= UGF_SUSPENDED;
    }
}

void ug_base::Resume() noexcept {
    if ((flags & UGF_SUSPENDED) == 0) {
        return;
    }
    queue.MoveEarlierEventsTo(master->Now());
    clock = master->Now();
    flags &= ~UGF_SUSPENDED;
    // A unit that was awake goes straight back on the run list. A sleeping one does so only if
    // events are queued, because posting to a suspended unit does not wake it.
    if (!asleep) {
        master->InsertUnit(this);
    } else if (!queue.Empty()) {
        Wake();
    }
    // An interrupted countdown starts over at a whole block, because part of the output buffer may
    // still hold samples from before the pause.
    if (staticCountdown > 0) {
        ResetStaticCountdown();
    }
}

// The clock is passed by reference and advances with the stretch. With BlockStart 1024, Now and
// clock 1064, count 24 and one event at 1074, the process function gets offset 40 with 10 samples,
// the event is handled at buffer position 50, and the function then gets offset 50 with 14
// samples. The member is read anew for each call, so a handler's SetProcess takes effect from the
// event's sample on.
void ug_base::Process(int count) noexcept {
    SplitAtEvents(
        queue, master->EventPool(), clock, static_cast<int>(master->Now() - master->BlockStart()),
        count, [this](int offset, int samples) { (this->*processFunction)(offset, samples); },
        [this](ug_event& event) { HandleEvent(&event); });
}

void ug_base::SetPlugState(std::uint32_t time, connector* c, state_type newState) noexcept {
    ug_event* event = NewEvent(time, UET_STAT_CHANGE, newState, c->from->ValueBits(), c);
    if (!event) {
        return;
    }
    if (flags & UGF_SUSPENDED) {
        // A sleeping voice keeps, per connection, its oldest stale change and those of the
        // current block; the last one posted still wins when it resumes.
        queue.PruneStaleStateChanges(c, master->BlockStart(), master->EventPool());
        queue.Insert(event);
    } else {
        PostEvent(event, true);
    }
}

void ug_base::Open() {
    ResetStaticCountdown();
    if (!asleep) {
        master->InsertUnit(this);
    }
    outputBufferPtrs.clear();
    for (const auto& block : outputBlocks_) {
        outputBufferPtrs.push_back(block->Buffer());
    }
    inputBufferPtrs.clear();
    for (int i = 0; i < audioInputCount; ++i) {
        inputBufferPtrs.push_back(inputBlockSlots_[i] ? inputBlockSlots_[i]->Buffer()
                                                      : const_cast<float*>(USampBlock::Silence()));
    }
    for (const auto& p : plugs_) {
        if (p->bufferPtrMember) {
            *p->bufferPtrMember = p->GetSamplePtr();
        }
    }
    for (const auto& p : plugs_) {
        if (p->direction != DR_IN) {
            continue;
        }
        for (connector* c : p->connectors) {
            // ST_STOP is lifted to ST_ONE_OFF, so that a static source is still announced once;
            // ST_RUN stays as it is. The event is due at the current clock and is therefore
            // handled before the first sample.
            SetPlugState(clock, c, std::max(ST_ONE_OFF, c->from->state));
            p->CopyValueFrom(*c->from);
        }
    }
    flags |= UGF_OPEN;
}

void ug_base::Close() {
    outputBufferPtrs = {};
    inputBufferPtrs = {};
    flags &= ~UGF_OPEN;
}

bool ug_base::HasPolyphonicInput() const noexcept {
    return std::any_of(plugs_.begin(), plugs_.end(), [](const auto& p) {
        return p->direction == DR_IN && (p->flags & UPF_POLYPHONIC_INPUT) &&
               (p->flags & UPF_FROM_NOTE_SOURCE);
    });
}

void ug_base::SetupBuffers() {
    // Plugs bound already (input arrays, value sources) keep their own storage.
    auto unbound = [this](int direction) {
        int count = 0;
        for (const auto& p : plugs_) {
            count += p->direction == direction && p->dataType == DT_AUDIO && !p->variable;
        }
        return count;
    };
    audioInputCount = unbound(DR_IN);
    audioOutputCount = unbound(DR_OUT);
    outputBlocks_.clear();
    inputBlockSlots_ = std::make_unique<USampBlock*[]>(static_cast<std::size_t>(audioInputCount));
    int slot = 0;
    // An output's variable is the block itself, an input's is the address of a slot holding a
    // block pointer; the casts in Connect depend on this difference. The slots are counted
    // beforehand because the array must not move once plugs point into it.
    for (const auto& p : plugs_) {
        if (p->dataType != DT_AUDIO || p->variable) {
            continue;
        }
        if (p->direction == DR_OUT) {
            p->variable = outputBlocks_.emplace_back(std::make_unique<USampBlock>(BlockLength())).get();
        } else if (p->direction == DR_IN) {
            p->variable = &inputBlockSlots_[static_cast<std::size_t>(slot++)];
        }
    }
}

void ug_base::CreatePlugs() {
    InterfaceObjectArray list;
    ListInterface(list);
    for (const InterfaceObject& description : list.Items()) {
        if ((description.flags & (IO_AUTODUPLICATE | IO_FROM_DOCUMENT_PLUG)) == 0) {
            AddPlug(std::make_unique<UPlug>(this, description));
        }
    }
}

// A description's position serves as the plug index, which holds as long as the descriptions that
// CreatePlugs skips come after the ones it uses.
UPlug* ug_base::FindPlug(std::string_view name) {
    InterfaceObjectArray list;
    ListInterface(list);
    const int index = list.Find(name);
    return index >= 0 && index < PlugCount() ? plug(index) : nullptr;
}

UPlug* ug_base::AddPlug(std::unique_ptr<UPlug> p) { return plugs_.emplace_back(std::move(p)).get(); }

// Proxies are followed first, so an input that has gained an adder is replaced by the adder's
// input. Take sources A, B and C for one audio input: A connects directly; B finds the input
// taken, so InsertAdder moves A and B to an adder, whose output then connects to the input; C is
// led by the proxy to the adder's input and joins it.
bool ug_base::Connect(UPlug* from, UPlug* to) {
    from = from->LastProxy();
    to = to->LastProxy();
    if ((to->flags & UPF_MULTI_INPUT) == 0) {
        if (!to->connectors.empty() && !InsertAdder(from, to)) {
            return false;
        }
        new connector(from, to);
        if (from->variable && to->variable) {
            if (to->dataType == DT_AUDIO && from->dataType == DT_AUDIO) {
                *static_cast<USampBlock**>(to->variable) = static_cast<USampBlock*>(from->variable);
            } else if (to->dataType == DT_MIDI) {
                static_cast<midi_input*>(to->variable)->Attach(from->MidiBuffer());
            } else {
                to->CopyValueFrom(*from);
            }
        }
    } else {
        new connector(from, to); // joins the input array too
    }
    if (to->dataType != DT_MIDI && to->direction != DR_PARAMETER) {
        from->state = std::max(from->state, ST_ONE_OFF); // the receiver hears of it when it opens
    }
    return true;
}

bool ug_base::InsertAdder(UPlug*& from, UPlug* to) {
    // Only streams can be summed. A second source for a value input has no meaning, and the
    // editor never makes one; the first connection is kept and the second is not made.
    connector* existing = to->connectors.front();
    UPlug* oldFrom = existing->from;
    const char* typeName = oldFrom->dataType == DT_AUDIO ? "Float Adder"
                           : oldFrom->dataType == DT_MIDI ? "MIDI Adder2"
                                                          : nullptr;
    ug_container* owningContainer = to->owner->container;
    if (!typeName || !owningContainer) {
        return false;
    }
    ug_base* adder = EngineBuilder::CreateUnitByName(typeName, to->owner->master);
    if (!adder) {
        return false;
    }
    delete existing;
    owningContainer->AddUnit(owningContainer->LastVoice(), adder);
    // Has to precede the connections: it binds the input array they join and the output block that
    // the caller then hands to the original input.
    adder->SetupBuffers();
    Connect(from, adder->plug(1));
    Connect(oldFrom, adder->plug(1));
    to->proxy = adder->plug(1);
    from = adder->plug(0);
    return true;
}

// Each delete takes the connector out of the plug's list, so the loop ends once all are moved. The
// proxy has to be set and lead elsewhere, or Connect would put the connection back on this plug.
void ug_base::Reroute(UPlug* p) {
    while (!p->connectors.empty()) {
        connector* c = p->connectors.front();
        UPlug* from = c->from == p ? p->proxy : c->from;
        UPlug* to = c->to == p ? p->proxy : c->to;
        delete c;
        Connect(from, to);
    }
}

// Has the signature of a process function, with both arguments unused, so that SetProcess can
// install it. The unit stays on the run list while an event is pending, even one due in a later
// block.
void ug_base::SleepIfIdle(int, int) noexcept {
    if (CanSleep() && queue.Empty() && !asleep) {
        master->RemoveUnit(this);
        asleep = true;
    }
}

void ug_base::ResetStaticCountdown() noexcept { staticCountdown = BlockLength(); }

const EngineContext& ug_base::Context() const noexcept { return master->Context(); }

float ug_base::SampleRate() const noexcept { return master->Context().SampleRate(); }

int ug_base::BlockLength() const noexcept { return master->Context().BlockLength(); }

std::string ug_base::GetName() const {
    if (documentModule) {
        return documentModule->title;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    return name;
}

void ug_base::Report(const std::string& text) noexcept {
    try {
        const std::string message = GetName() + " : " + text;
        if (master) {
            master->ReportText(message);
        } else {
            MessageSink::Current().Show(message, MessageIcon::Information);
        }
    } catch (...) {
        // Out of memory while reporting: the report is lost, the engine goes on.
    }
}

void ug_base::QueueDocumentRefresh() noexcept {
    EngineHost* host = master ? master->Context().Host() : nullptr;
    if (auto* document = dynamic_cast<Refreshable*>(documentModule); document && host) {
        host->QueueRefresh(*document);
    }
}

void ug_base::PostUINotify(int code) {
    if (master) {
        master->PostNotify(this, code);
    } else {
        HandleUINotify(code, 0);
    }
}

ug_event* ug_base::NewEvent(std::uint32_t time, int type, std::int32_t parm1, std::uint32_t parm2,
                            void* extra) noexcept {
    return master ? master->EventPool().Acquire(time, type, parm1, parm2, extra) : nullptr;
}

// A null event is accepted, so the result of NewEvent can be passed straight in. A suspended unit
// only queues the event, and Resume brings it back to the run list.
void ug_base::PostEvent(ug_event* event, bool wake) noexcept {
    if (!event) {
        return;
    }
    if (wake && (flags & UGF_SUSPENDED) == 0) {
        Wake();
    }
    queue.Insert(event);
}

// Every unread message is consumed, passed on or not. For channel 3, status 0x93 passes because
// its low four bits are 3, 0x94 is dropped, and 0xF8 passes because statuses from 0xF0 up carry no
// channel.
void ug_base::PostMidi(midi_input& reader, int channel, std::uint32_t tag) noexcept {
    while (!reader.Empty()) {
        const UMidiMessage message = reader.Read();
        const int status = message.Status();
        if (channel == -1 || status >= 0xF0 || (status & 0x0F) == channel) {
            PostEvent(NewEvent(message.time, UET_MIDI, static_cast<std::int32_t>(message.message), tag),
                      true);
        }
    }
}

void ug_base::PostProgramChange(std::uint32_t time, int program) noexcept {
    PostEvent(NewEvent(time, UET_PROG_CHANGE, program), true);
}

void ug_base::PostCall(std::uint32_t time, const UMemberCall& call) noexcept {
    ug_event* event = NewEvent(time, UET_RUN_FUNCTION);
    if (event) {
        event->SetCall(call);
        PostEvent(event, true);
    }
}

// A queued change holds the connector as a plain pointer that ReceiveState will follow, so these
// events have to go before the connector is deleted.
void ug_base::DropStateChanges(const connector* c) noexcept {
    if (!queue.Empty()) {
        queue.DropStateChanges(c, master->EventPool());
    }
}

// The unsigned subtraction stays right when the sample counter wraps, provided the clock is not
// before the block start.
int ug_base::BufferPosition() const noexcept {
    return static_cast<int>(clock - master->BlockStart());
}
