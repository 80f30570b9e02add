#pragma once
// The "OS Command" module: runs a shell command on every rising edge of its trigger.

#include <string>

#include "engine/core/ug_base.h"
#include "modules/switches/CommandRunner.h"
#include "modules/common/LogicInput.h"

/// Runs a shell command in the patch's folder on every rising logic edge of its trigger. The
/// audio thread only finds the edges; the command runs on the unit's own thread (see
/// CommandRunner), so a slow command never holds up the sound. Edges that come while the
/// command is still running, or before its thread has taken up the last one, give one more
/// run afterwards.
///
/// The unit is never cloned per voice: a clone can be made and opened on the audio thread,
/// which must not start threads, and one command per voice would only run it several times.
class ug_system_command : public ug_base {
public:
    ug_system_command() { flags |= UGF_NEVER_POLYPHONIC; }

    ug_base* Create() override { return new ug_system_command; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void Close() override;
    void OnPlugStateChange(std::uint32_t time, connector* c, state_type newState) noexcept override;

private:
    /// Passes a changed command text, then the edges found, to the runner. The text goes
    /// first, so an edge always runs the text that was set before it; while the runner is
    /// reading the text both wait for the next stretch.
    void HandOver() noexcept;
    /// Running trigger: every sample is read.
    void Scan(int offset, int count) noexcept;
    /// Static trigger: sleeps once everything is handed over.
    void Settle(int offset, int count) noexcept;

    float* trigger_ = nullptr;
    std::string command_;
    LogicInput level_;
    bool commandChanged_ = false;
    bool triggered_ = false;
    CommandRunner runner_;
};
