#pragma once
// The error that stops an engine build on a feedback path, naming the two units that close it.

class ug_base;

/// Why the engine could not be built from a patch. Thrown while the units are placed in their
/// processing order; the units it names are still alive then, so the document can mark them.
struct QvException {
    static constexpr int kFeedback = 1;

    int code;
    ug_base* unitA; // the unit being placed when the loop was found
    ug_base* unitB; // the unit that closes the loop
};
