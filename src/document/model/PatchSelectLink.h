#pragma once
// The engine's side of a patch selector, as the document uses it.

/// Implemented by the engine unit of a "Patch Select" module: the program that MIDI selected
/// last, for the document to make its container's current program.
class PatchSelectLink {
public:
    virtual int SelectedProgram() const noexcept = 0;

protected:
    ~PatchSelectLink() = default;
};
