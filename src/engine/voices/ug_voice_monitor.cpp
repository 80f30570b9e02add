#include "engine/voices/ug_voice_monitor.h"

#include "engine/voices/VoiceList.h"
#include "engine/voices/ug_container.h"
#include "engine/midi/ug_notesource.h"

void ug_voice_monitor::Open() {
    ug_base::Open(); // no sum is computed: the adder's processing is not installed
    SetProcess(&ug_voice_monitor::Watch);
    voice = container->voices[static_cast<std::size_t>(voiceIndex)].get();
    active_ = 2;
    PostRunFunction(clock + 4, &ug_voice_monitor::Recount);
}

void ug_voice_monitor::Recount() noexcept {
    countdown_ = BlockLength();
    active_ = 0;
    BaseInputArray* inputs = plug(1)->InputArray();
    for (int i = 0; inputs && i < inputs->Count(); ++i) {
        if (inputs->State(i) == ST_RUN) active_ = 2;
    }
}

void ug_voice_monitor::OnPlugStateChange(std::uint32_t, connector*, state_type) noexcept {
    Recount();
}

void ug_voice_monitor::Process(int count) noexcept {
    ug_base::Process(count);
    if (active_ != 0) return;
    countdown_ -= count;
    // Released more than 30 samples ago (sample times compare unsigned), silent for a block.
    if (voice->noteOffTime < clock - 30 && countdown_ < 0 && voice->noteSource) {
        voice->noteSource->PostEvent(NewEvent(clock, UET_SUSPEND, 0, 0, voice), true);
    }
}
