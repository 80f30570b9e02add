/*
 * Keeps two parallel vectors in step for each kind of input: the derived Add and Remove call the
 * base first, so one index means the same connection in both.
 */
#include "engine/core/BaseInputArray.h"

#include "engine/core/UPlug.h"
#include "engine/core/USampBlock.h"

void BaseInputArray::Add(UPlug*) { states_.push_back(ST_STOP); }

// The index must be valid; later connections move down by one.
void BaseInputArray::Remove(int index) { states_.erase(states_.begin() + index); }

void InputArray_Float::Add(UPlug* from) {
    BaseInputArray::Add(from);
    // A source that is not DT_AUDIO gets a null block.
    entries_.push_back({static_cast<USampBlock*>(from->dataType == DT_AUDIO ? from->variable : nullptr)});
}

void InputArray_Float::Remove(int index) {
    BaseInputArray::Remove(index);
    entries_.erase(entries_.begin() + index);
}

void InputArray_Midi2::Add(UPlug* from) {
    BaseInputArray::Add(from);
    entries_.emplace_back().Attach(from->MidiBuffer());
}

void InputArray_Midi2::Remove(int index) {
    BaseInputArray::Remove(index);
    entries_.erase(entries_.begin() + index);
}
