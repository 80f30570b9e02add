#pragma once
// The "Controllers" module: channel pressure, pitch bend and four MIDI controllers as voltages.

#include <array>
#include <cstdint>

#include "modules/common/smart_output.h"
#include "modules/midi/ug_midi_device.h"

/// Turns channel pressure, pitch bend and four chosen controllers (14-bit where the
/// controller has a low partner) into voltages, each change reached by a linear glide of a
/// sixtieth of a second so that stepped controller values do not click.
class ug_midi_controllers : public ug_midi_device {
public:
    enum Plug { kMidiIn, kChannel, kType0, kAftertouch = 6, kBender, kController0 };
    static constexpr int kControllers = 4;

    ug_midi_controllers();
    ug_base* Create() override { return new ug_midi_controllers; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Resume() noexcept override;

protected:
    void OnMidi(std::uint32_t time, std::uint32_t message) noexcept override;

private:
    enum Output { kAftertouchOut, kBenderOut, kControllerOut0 };
    void Set(std::uint32_t time, int output, float value) noexcept;
    void Fill(int offset, int count) noexcept;

    std::array<short, kControllers> types_{1, 2, 3, 4};
    std::array<Controller14, kControllers> values_{};
    std::array<smart_output, 2 + kControllers> outputs_;
};
