/*
 * Runs one instance of an external module as an engine unit and translates between the two. `Make`
 * calls the library's entry and ties instance and unit together; `ListInterface` turns the
 * library's plug records into plugs bound to its members or to objects kept here. While running,
 * `Process` hands over MIDI and events before it asks for samples. Calls from the library come in
 * through `HostCallback` and are answered by `Answer`, which checks plug indices before use.
 */
#include "modules/external/ug_plugin.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/model/CUG.h"
#include "document/registry/ModuleRegistry.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/UParameter.h"
#include "engine/core/connector.h"
#include "platform/os/DynamicLibrary.h"

namespace {

/// The unit whose instance the library's "main" is making on this thread: the instance cannot
/// name its unit before "main" returns. Per thread, so engines that add voices on their audio
/// threads while another loads modules never see each other's unit.
thread_local ug_plugin* unitBeingCreated = nullptr;

/// Description flags a library may give: the others are the engine's own ways of making plugs,
/// and would shift the plugs away from the indices the library uses.
constexpr int kLibraryDescriptionFlags = IO_POLYPHONIC_INPUT | IO_MIDI_SETUP | IO_NAMEABLE |
                                         IO_LIST_AS_CHOICES | IO_COPIES_DRIVEN_VALUE |
                                         IO_HIDE_UNCONNECTED | IO_NOT_POLYPHONIC;

/// Placeholder plugs keep a module's stored connections while its library is missing.
constexpr int kPlaceholderFlags = IO_NAMEABLE | IO_FROM_DOCUMENT_PLUG;

/// The first plug with this index in a list of (plug index, object) pairs, or null.
template <class Object>
Object* FindByPlug(const std::vector<std::pair<int, std::unique_ptr<Object>>>& list, int index) noexcept {
    const auto found = std::find_if(list.begin(), list.end(), [index](const auto& entry) { return entry.first == index; });
    return found != list.end() ? found->second.get() : nullptr;
}

// Listing the plugs again finds the same object, and as each is held by pointer its address
// survives growth of the list; the plugs are bound to that address.
template <class Object>
Object& FindOrAdd(std::vector<std::pair<int, std::unique_ptr<Object>>>& list, int index) {
    if (Object* found = FindByPlug(list, index)) return *found;
    return *list.emplace_back(index, std::make_unique<Object>()).second;
}

// The library passes a sample time as the pointer's value; nothing is read through it.
std::uint32_t SampleTimeOf(void* ptr) noexcept { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ptr)); }

} // namespace

ug_plugin::~ug_plugin() = default;

// Answers null when there is no library or entry, or when the instance is missing or carries
// neither known magic number; the half-made unit is then destroyed on return.
ug_plugin* ug_plugin::Make(const Module_Info_Plugin& type, std::shared_ptr<DynamicLibrary> library, QvpEntry entry,
                           std::uint32_t unitFlags) {
    if (!library || entry == nullptr) return nullptr;
    auto unit = std::make_unique<ug_plugin>();
    unit->type_ = &type;
    unit->library_ = std::move(library);
    unit->entry_ = entry;
    unit->unitFlags_ = unitFlags;
    // The previous value is put back afterwards, so an entry that leads to another unit being made
    // on the same thread does not lose its own.
    ug_plugin* const outer = std::exchange(unitBeingCreated, unit.get());
    QvpModuleInstance* instance = entry(&ug_plugin::HostCallback);
    unitBeingCreated = outer;
    if (instance == nullptr || (instance->magic != QVP_MAGIC && instance->magic != QVP_MAGIC_OLD)) return nullptr;
    // From here on `HostCallback` finds the unit through the instance.
    instance->hostData = unit.get();
    unit->instance_ = instance;
    unit->flags = unitFlags;
    return unit.release();
}

ug_base* ug_plugin::Create() {
    // Each unit gets a library instance of its own; a placeholder, which has no type, makes
    // another placeholder.
    return type_ != nullptr ? Make(*type_, library_, entry_, unitFlags_) : new ug_plugin;
}

intptr_t ug_plugin::Dispatch(int opcode, intptr_t index, intptr_t value, void* ptr, float opt) const noexcept {
    // Without an instance each opcode answers 0, so callers need no check of their own.
    if (instance_ == nullptr || instance_->dispatcher == nullptr) return 0;
    return instance_->dispatcher(instance_, opcode, index, value, ptr, opt);
}

void ug_plugin::ListInterface(InterfaceObjectArray& list) {
    if (instance_ == nullptr) {
        for (int i = 0; i < kPlaceholderPlugs; ++i) {
            list.AddUnbound(DT_AUDIO, "", DR_CONTAINER_IO, "0", "", kPlaceholderFlags);
        }
        return;
    }
    // Stops at the first plug refused, so a plug's place in the list stays equal to the library's
    // index.
    for (int i = 0; i < kMaxPlugs && ListPlug(i, list); ++i) {
    }
}

bool ug_plugin::ListPlug(int index, InterfaceObjectArray& list) {
    QvpPlugProperties record{};
    if (Dispatch(QVP_OP_DESCRIBE_PLUG, index, 0, &record) == 0) return false;
    // The record comes from the library, so its numbers are checked before they are used as the
    // engine's types.
    if (record.direction < DR_IN || record.direction > DR_PARAMETER || record.datatype < DT_ENUM ||
        record.datatype > DT_FLOAT) {
        return false;
    }
    // Values and texts live in the library's members; a plug without one has nowhere to go.
    const bool hasOwnEnd = record.datatype == DT_AUDIO || record.datatype == DT_MIDI;
    if (!hasOwnEnd && record.member == nullptr) return false;
    int descriptionFlags = record.flags & kLibraryDescriptionFlags;
    // Audio plugs count as polyphonic unless the library says otherwise.
    if (record.datatype == DT_AUDIO && (descriptionFlags & IO_NOT_POLYPHONIC) == 0) {
        descriptionFlags |= IO_POLYPHONIC_INPUT;
    }
    const std::string name = StringConversion::BoundedText(record.name);
    const std::string defaultValue = StringConversion::BoundedText(record.defaultValue);
    const std::string range = StringConversion::BoundedText(record.range);
    InterfaceObject& item = list.AddUnbound(record.datatype, name.c_str(), record.direction, defaultValue.c_str(),
                                            range.c_str(), descriptionFlags);
    switch (record.datatype) {
    case DT_AUDIO:
        // The member is the library's own buffer pointer, which the engine is given the address of
        // to fill in.
        item.bufferPointer = static_cast<float**>(record.member);
        break;
    case DT_TEXT: {
        // A second listing keeps the conversion and its text and only renews the pointer, since
        // the library may describe another member.
        StringConversion* conversion = ConversionOf(index);
        if (conversion == nullptr) {
            conversion = conversions_.emplace_back(std::make_unique<StringConversion>(index, nullptr)).get();
        }
        conversion->SetLibraryPointer(static_cast<char**>(record.member));
        item.variable = &conversion->EngineText();
        break;
    }
    case DT_MIDI:
        // MIDI plugs are bound to objects held here: the library receives MIDI as events and sends
        // it through the host callback.
        if (record.direction == DR_OUT) {
            item.variable = &FindOrAdd(midiOutputs_, index);
        } else {
            item.variable = &FindOrAdd(midiInputs_, index);
        }
        break;
    default:
        item.variable = record.member;
        break;
    }
    return true;
}

void ug_plugin::SetupBuffers() {
    ug_base::SetupBuffers();
    // Sorted by plug index, so the reader number passed to `PostMidi` follows the order of the
    // plugs and not the order in which they were first listed.
    std::sort(midiInputs_.begin(), midiInputs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    midiReaders_.clear();
    for (const auto& [index, reader] : midiInputs_) {
        // A listed input beyond the unit's real plugs gets no reader.
        if (index < PlugCount()) midiReaders_.push_back(reader.get());
    }
}

void ug_plugin::Open() {
    ug_base::Open();
    // Texts, sample rate and block size all reach the library before it is told to start.
    for (const auto& conversion : conversions_) conversion->HandOver();
    Dispatch(QVP_OP_SET_SAMPLE_RATE, 0, 0, nullptr, SampleRate());
    Dispatch(QVP_OP_SET_BLOCK_SIZE, 0, BlockLength());
    Dispatch(QVP_OP_START, 0, 1);
}

void ug_plugin::Close() {
    // Comes before the close opcode, because it writes through pointers into the library's
    // members, which may not outlast it.
    for (const auto& conversion : conversions_) conversion->Withdraw();
    Dispatch(QVP_OP_CLOSE);
    ug_base::Close();
}

void ug_plugin::Process(int count) noexcept {
    for (std::size_t k = 0; k < midiReaders_.size(); ++k) {
        PostMidi(*midiReaders_[k], -1, static_cast<std::uint32_t>(k));
    }
    // Every event of the stretch reaches the library, in time order, before it computes the
    // stretch: the library places them itself.
    const std::uint32_t end = clock + static_cast<std::uint32_t>(count);
    while (ug_event* event = queue.Front()) {
        // The signed difference stays right when the 32-bit clock wraps: with `end` 5, a time of
        // 0xFFFFFFF0 gives -21 and is still due. An event exactly at `end` waits for the next
        // stretch.
        if (static_cast<std::int32_t>(event->time - end) >= 0) break;
        queue.PopFront();
        HandEvent(*event);
        // Released only after `HandEvent` has read it.
        master->EventPool().Release(event);
    }
    if (instance_ != nullptr && instance_->subProcess != nullptr) {
        // The library is given a position in the block's buffers, not an absolute time.
        instance_->subProcess(instance_, static_cast<std::int32_t>(master->Now() - master->BlockStart()), count);
    }
    // Moved on last, so while the library computes, its clock requests and the check on state
    // changes refer to the start of the stretch.
    clock = end;
}

void ug_plugin::HandEvent(ug_event& event) noexcept {
    if (event.type == UET_RUN_FUNCTION || event.type == UET_IO_FUNC || event.type == UET_UI_NOTIFY) {
        ug_base::HandleEvent(&event); // the engine's own business with the unit
        return;
    }
    QvpEvent record{event.time, event.type, event.parm1, event.parm2, reinterpret_cast<intptr_t>(event.extra)};
    if (event.type == UET_STAT_CHANGE) {
        const auto* c = static_cast<const connector*>(event.extra);
        UPlug* to = c->to;
        const auto state = static_cast<state_type>(event.parm1);
        // A stop is stored as a one-off on the plug, while the library's record keeps the state as
        // it was sent.
        to->state = state == ST_STOP ? ST_ONE_OFF : state;
        if (to->dataType == DT_TEXT) {
            to->CopyValueFrom(*c->from); // the library sees texts only through its copy
            if (StringConversion* conversion = ConversionOf(to->Index())) conversion->HandOver();
        }
        // The library knows plugs by index, so the index replaces the engine's connector pointer.
        record.extra = to->Index();
    }
    Dispatch(QVP_OP_EVENT, 0, 0, &record);
}

void ug_plugin::Wake() noexcept {
    const bool wasAsleep = asleep;
    ug_base::Wake();
    // Only a real change from asleep to awake is reported, and only once the unit is open.
    if (wasAsleep && (flags & UGF_OPEN)) Dispatch(QVP_OP_WOKEN);
}

void ug_plugin::Resume() noexcept {
    const bool wasSuspended = (flags & UGF_SUSPENDED) != 0;
    ug_base::Resume();
    // A unit still asleep after resuming is told later, by `Wake`.
    if (wasSuspended && !asleep) Dispatch(QVP_OP_WOKEN);
}

// Only an answer of exactly 1 allows sleep, so a unit without an instance answers no.
bool ug_plugin::CanSleep() const noexcept { return Dispatch(QVP_OP_CAN_SLEEP) == 1; }

UPlug* ug_plugin::PlugAt(intptr_t index) const noexcept {
    // Checked at full width before the cast, so a large index cannot be narrowed into a valid one.
    return index >= 0 && index < PlugCount() ? plug(static_cast<int>(index)) : nullptr;
}

StringConversion* ug_plugin::ConversionOf(int plugIndex) const noexcept {
    const auto found = std::find_if(conversions_.begin(), conversions_.end(),
                                    [plugIndex](const auto& conversion) { return conversion->PlugIndex() == plugIndex; });
    return found != conversions_.end() ? found->get() : nullptr;
}

intptr_t ug_plugin::HostCallback(QvpModuleInstance* instance, int32_t opcode, intptr_t index, intptr_t value,
                                 void* ptr, float) noexcept {
    // The unit being made goes first: its instance has no `hostData` until the entry has returned.
    // A call that leads to no unit is answered 0.
    ug_plugin* unit = unitBeingCreated;
    if (unit == nullptr && instance != nullptr) unit = static_cast<ug_plugin*>(instance->hostData);
    return unit != nullptr ? unit->Answer(opcode, index, value, ptr) : 0;
}

intptr_t ug_plugin::Answer(int opcode, intptr_t index, intptr_t value, void* ptr) noexcept {
    // The entry may already call back while the unit is being made; requests that touch the
    // engine's schedule are refused until the unit is open and has a master.
    const bool running = master != nullptr && (flags & UGF_OPEN) != 0;
    switch (opcode) {
    case QVP_HOST_SET_STATE: {
        UPlug* p = PlugAt(index);
        const std::uint32_t time = SampleTimeOf(ptr);
        // A change in the past would reach the receivers out of order: it is ignored.
        if (running && p != nullptr && p->direction == DR_OUT && value >= ST_STOP && value <= ST_RUN &&
            static_cast<std::int32_t>(time - clock) >= 0) {
            p->TransmitState(time, static_cast<state_type>(value));
        }
        return 0;
    }
    case QVP_HOST_IS_CONNECTED: {
        const UPlug* p = PlugAt(index);
        if (p == nullptr || p->connectors.empty()) return 0;
        // An input whose first connector comes from a `UParameter` is driven by a plain value and
        // counts as unconnected.
        if (p->direction == DR_IN && dynamic_cast<const UParameter*>(p->connectors.front()->from) != nullptr) return 0;
        return 1;
    }
    case QVP_HOST_SET_TEXT:
        // The index must name a plug before it is narrowed for the search; `value` carries the
        // address of the text.
        if (StringConversion* conversion = PlugAt(index) != nullptr ? ConversionOf(static_cast<int>(index)) : nullptr) {
            conversion->TakeFromLibrary(reinterpret_cast<const char*>(value));
        }
        return 0;
    case QVP_HOST_GET_CLOCK:
        return clock;
    case QVP_HOST_SEND_MIDI: {
        midi_output* output = PlugAt(index) != nullptr ? FindByPlug(midiOutputs_, static_cast<int>(index)) : nullptr;
        if (running && output != nullptr) {
            output->Write(SampleTimeOf(ptr), static_cast<std::uint32_t>(value));
            // Woken after the write, so the message is already there for the receivers.
            plug(static_cast<int>(index))->WakeReceivers();
        }
        return 0;
    }
    case QVP_HOST_AUDIO_INPUT_COUNT:
        return audioInputCount;
    case QVP_HOST_AUDIO_OUTPUT_COUNT:
        return audioOutputCount;
    case QVP_HOST_GET_BUFFER: {
        const UPlug* p = PlugAt(index);
        return p != nullptr ? reinterpret_cast<intptr_t>(p->GetSamplePtr()) : 0;
    }
    case QVP_HOST_GET_BLOCK_START:
        return master != nullptr ? master->BlockStart() : 0;
    case QVP_HOST_GET_TIME_INFO:
        return master != nullptr ? reinterpret_cast<intptr_t>(master->GetTimeInfo(static_cast<int>(value))) : 0;
    case QVP_HOST_SLEEP:
        // Pending events keep the unit running. The answer is 1 whether or not it went to sleep.
        if (running && queue.Empty() && !asleep) {
            master->RemoveUnit(this);
            asleep = true;
        }
        return 1;
    case QVP_HOST_RESOLVE_FILE_NAME: {
        // The caller's buffer must hold `QVP_FILE_NAME_SIZE` characters; `index` and `value` carry
        // the addresses of the two texts.
        auto* result = static_cast<char*>(ptr);
        const ModuleRegistry* registry = ModuleRegistry::Current();
        if (result == nullptr || registry == nullptr) return 0;
        // An exception must not leave this noexcept function, as that would end the program; the
        // library gets an empty name instead.
        try {
            const std::string path = registry->ResolveDataFileName(
                StringConversion::BoundedText(reinterpret_cast<const char*>(index)),
                StringConversion::BoundedText(reinterpret_cast<const char*>(value)));
            // One place is kept for the terminating zero, so a longer path is cut.
            const std::size_t length = std::min<std::size_t>(path.size(), QVP_FILE_NAME_SIZE - 1);
            std::memcpy(result, path.data(), length);
            result[length] = '\0';
        } catch (...) {
            result[0] = '\0';
        }
        return 1;
    }
    case QVP_HOST_GET_MASTER: {
        if (ptr == nullptr) return 0;
        // A unit that is the master, or has no document module, names itself.
        ug_base* masterUnit = IsMaster() || documentModule == nullptr ? this : documentModule->unit;
        const auto* unit = dynamic_cast<const ug_plugin*>(masterUnit);
        *static_cast<QvpModuleInstance**>(ptr) = unit != nullptr ? unit->instance_ : nullptr;
        return 1;
    }
    case QVP_HOST_GET_NEXT_CLONE: {
        if (ptr == nullptr) return 0;
        // At the end of the chain, or at a unit of another class, the library reads a null
        // instance while the answer is still 1.
        const auto* unit = dynamic_cast<const ug_plugin*>(clones.load(std::memory_order_acquire));
        *static_cast<QvpModuleInstance**>(ptr) = unit != nullptr ? unit->instance_ : nullptr;
        return 1;
    }
    case QVP_HOST_PLUG_COUNT:
        return PlugCount();
    default:
        return 0;
    }
}
