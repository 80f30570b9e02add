#pragma once
// The unit of an external module: one instance of a module library, driven through the library's
// dispatcher and processing function.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ug_base.h"
#include "engine/midi/midi_input.h"
#include "engine/midi/midi_output.h"
#include "modules/external/StringConversion.h"
#include "quorvel/module.h"

class DynamicLibrary;
class Module_Info_Plugin;

/// The unit of an external module. It owns one instance of the library's module (from the
/// library's "main"), lists the plugs the instance describes, hands the instance every event of
/// a stretch in time order and then lets it compute the whole stretch, and answers the
/// instance's host callbacks. It holds the library for as long as it lives, so the library
/// stays loaded while any unit needs it, whatever happens to the type.
///
/// A unit made without a type (the built-in "Plugin" type) or whose library is missing has no
/// instance: it lists placeholder plugs, so a module keeps its connections, and builds nothing.
class ug_plugin : public ug_base {
public:
    /// Plugs a unit without an instance lists.
    static constexpr int kPlaceholderPlugs = 20;
    /// More plugs than any module has: a library that describes plugs without end is cut here.
    static constexpr int kMaxPlugs = 256;

    ug_plugin() = default;
    ~ug_plugin() override;

    /// A unit of `type` with a new instance from `entry`, or null when the library gives none (a
    /// null answer or a wrong magic). `library` is held for the unit's life.
    static ug_plugin* Make(const Module_Info_Plugin& type, std::shared_ptr<DynamicLibrary> library,
                           QvpEntry entry, std::uint32_t unitFlags);

    ug_base* Create() override;
    void ListInterface(InterfaceObjectArray& list) override;
    void SetupBuffers() override;
    void Open() override;
    void Close() override;
    void Process(int count) noexcept override;
    void Wake() noexcept override;
    void Resume() noexcept override;
    bool CanSleep() const noexcept override;

    QvpModuleInstance* Instance() const noexcept { return instance_; }
    /// Asks the instance (any dispatcher opcode).
    intptr_t Dispatch(int opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const noexcept;

    /// The host callback every instance receives.
    static intptr_t HostCallback(QvpModuleInstance* instance, int32_t opcode, intptr_t index,
                                 intptr_t value, void* ptr, float opt) noexcept;

private:
    intptr_t Answer(int opcode, intptr_t index, intptr_t value, void* ptr) noexcept;
    /// The plug at a library's index, or null when there is none.
    UPlug* PlugAt(intptr_t index) const noexcept;
    StringConversion* ConversionOf(int plugIndex) const noexcept;
    /// Appends the description of plug `index` as the instance gives it; false at the end of
    /// its plugs or at a description that cannot be used.
    bool ListPlug(int index, InterfaceObjectArray& list);
    void HandEvent(ug_event& event) noexcept;

    const Module_Info_Plugin* type_ = nullptr;
    std::shared_ptr<DynamicLibrary> library_;
    QvpEntry entry_ = nullptr;
    std::uint32_t unitFlags_ = 0;
    QvpModuleInstance* instance_ = nullptr;
    std::vector<std::unique_ptr<StringConversion>> conversions_;
    /// The unit's own ends of its MIDI plugs, by plug index.
    std::vector<std::pair<int, std::unique_ptr<midi_input>>> midiInputs_;
    std::vector<std::pair<int, std::unique_ptr<midi_output>>> midiOutputs_;
    /// The readers of the MIDI inputs, in plug order.
    std::vector<midi_input*> midiReaders_;
};
