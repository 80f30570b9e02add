#pragma once
// The "Scope" module: frames of two signals, started by a rising zero crossing of the first.

#include <array>
#include <cstdint>

#include "engine/core/TripleBuffer.h"
#include "engine/core/ug_base.h"

/// A two-trace oscilloscope: it captures frames of 102 samples of both inputs, each started by a
/// rising zero crossing of "Signal A" once a third of a second has passed since the last frame
/// (or free running when no crossing comes within it). Frames reach the display through a
/// triple buffer: the audio thread never waits for the display, and the display always shows
/// the newest complete frame.
class ug_scope : public ug_base {
public:
    static constexpr int kFrameLength = 102;
    struct Frame {
        std::array<float, kFrameLength> a{};
        std::array<float, kFrameLength> b{};
        /// The sample time of the frame's first sample.
        std::uint32_t time = 0;
        /// The crossing that started the frame lay inside a block while "Signal A" was static:
        /// the input's state was wrong, which the display shows.
        bool staticCrossing = false;
    };

    ug_scope();
    ug_base* Create() override { return new ug_scope; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

    /// The newest frame not yet taken (user-interface thread); false when there is none.
    bool TakeFrame(Frame& frame);

private:
    enum class Stage { kCapturing, kWaitingForLow, kWaitingForRise };
    void Run(int offset, int count) noexcept;
    /// Captures from position `at` of the block for at most `count` samples; answers how many.
    int Capture(int at, int count) noexcept;
    /// Waits for the trigger over the stretch; answers where capturing starts, or -1.
    int Trigger(int offset, int count) noexcept;

    float* a_ = nullptr;
    float* b_ = nullptr;
    Stage stage_ = Stage::kCapturing;
    int captured_ = 0;
    int holdOff_ = 0;
    TripleBuffer<Frame> frames_;
};
