#pragma once
// The per-connection entries of inputs that take any number of connections (summed audio, merged
// MIDI), reserved when connections are made so processing never allocates.

#include <vector>

#include "engine/midi/midi_input.h"
#include "engine/core/state_type.h"

class UPlug;
class USampBlock;

/// What an input that takes any number of connections is bound to: one entry per connection,
/// in connection order, each with the stream state of its connection. Entries are reserved
/// when connections are made, never while processing.
class BaseInputArray {
public:
    BaseInputArray() = default;
    BaseInputArray(const BaseInputArray&) = delete;
    BaseInputArray& operator=(const BaseInputArray&) = delete;
    virtual ~BaseInputArray() = default;

    virtual void Add(UPlug* from);
    virtual void Remove(int index);

    int Count() const noexcept { return static_cast<int>(states_.size()); }
    state_type& State(int index) noexcept { return states_[static_cast<std::size_t>(index)]; }

private:
    std::vector<state_type> states_;
};

/// One audio connection of an adder: the block it reads, and its value while it is static.
struct adder_input_info {
    USampBlock* block = nullptr;
    float staticValue = 0.0f;
};

/// The audio connections of a summing input.
class InputArray_Float : public BaseInputArray {
public:
    void Add(UPlug* from) override;
    void Remove(int index) override;
    adder_input_info& Entry(int index) noexcept { return entries_[static_cast<std::size_t>(index)]; }

private:
    std::vector<adder_input_info> entries_;
};

/// The MIDI connections of a merging input, each read from its own position.
class InputArray_Midi2 : public BaseInputArray {
public:
    void Add(UPlug* from) override;
    void Remove(int index) override;
    midi_input& Entry(int index) noexcept { return entries_[static_cast<std::size_t>(index)]; }

private:
    std::vector<midi_input> entries_;
};
