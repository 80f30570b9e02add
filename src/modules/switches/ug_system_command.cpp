/*
 * Finds trigger edges and changed command text on the audio side and leaves both as flags for
 * HandOver. Scan reads a running trigger sample by sample, while a static one is read once per
 * plug change. Settle then keeps calling HandOver until both flags are clear.
 */
#include "modules/switches/ug_system_command.h"

#include "engine/core/EngineHost.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"

void ug_system_command::ListInterface(InterfaceObjectArray& list) {
    list.Add(trigger_, "Trigger in", DR_IN, "0", "", IO_POLYPHONIC_INPUT,
             "Whenever this input exceeds 3.33 Volts, the DOS command is executed.");
    list.Add(command_, "Command", DR_IN, "", "", 0, "The DOS command to execute.");
}

void ug_system_command::Open() {
    ug_base::Open();
    const EngineHost* host = master ? master->Context().Host() : nullptr;
    runner_.Start(host ? host->PatchFolder() : std::string());
    level_ = LogicInput();
    commandChanged_ = true; // the text the unit was built with
    triggered_ = false;
    SetProcess(&ug_system_command::Settle);
}

void ug_system_command::Close() {
    runner_.Stop();
    ug_base::Close();
}

void ug_system_command::OnPlugStateChange(std::uint32_t, connector* c, state_type) noexcept {
    if (c->to == plug(1)) {
        commandChanged_ = true;
    } else if (plug(0)->state != ST_RUN && level_.Rising(plug(0)->GetValue())) {
        // A static trigger can jump without running: from 0 to 0.5 counts as an edge here, and the
        // next needs a fall below 1/6 first.
        triggered_ = true;
    }
    if (plug(0)->state == ST_RUN) {
        SetProcess(&ug_system_command::Scan);
    } else {
        SetProcess(&ug_system_command::Settle);
    }
    HandOver();
}

void ug_system_command::HandOver() noexcept {
    if (commandChanged_) {
        if (!runner_.OfferCommand(command_)) {
            return;
        }
        commandChanged_ = false;
    }
    if (triggered_) {
        runner_.Trigger();
        triggered_ = false;
    }
}

void ug_system_command::Scan(int offset, int count) noexcept {
    const float* in = trigger_ + offset;
    for (int i = 0; i < count; ++i) {
        // Rising stands first because it must see every sample to track the level; the other way
        // round, || would skip it once an edge was found.
        triggered_ = level_.Rising(in[i]) || triggered_;
    }
    HandOver();
}

void ug_system_command::Settle(int, int) noexcept {
    HandOver();
    // Sleeping with a flag still set would hold the command back until the next plug change.
    if (!commandChanged_ && !triggered_) {
        SetProcess(&ug_system_command::SleepIfIdle);
    }
}
