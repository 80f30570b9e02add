/*
 * Drives a hosted plug-in from the unit's audio and MIDI. Open links the plug-in, sizes the
 * buffers and picks ProcessDirect or ProcessChunked, which both end in RunPlugin: it gathers MIDI,
 * runs the plug-in and writes out what was sent back through ReceiveMidi. With MIDI automation on,
 * Process first scans the waiting messages and posts controller events, which HandleEvent turns
 * into parameter changes; CollectMidi later drops those same messages from the plug-in's input. A
 * null wrapper_ means there is no plug-in to run, and the unit only idles.
 */
#include "modules/vsthost/ug_vst_plugin.h"

#include <algorithm>

#include "document/model/HostedPluginDocument.h"
#include "engine/core/QvAudioMaster.h"
#include "engine/core/connector.h"
#include "engine/events/SampleTime.h"
#include "engine/midi/MidiChannelList.h"

namespace {

// The numbers follow the order of ListInterface with the two IO_FROM_DOCUMENT_PLUG entries left
// out. OnPlugStateChange compares them with plug indices.
enum Plug { kMidiIn, kChannel, kMidiOut, kReplacingFix, kAlignmentFix, kMidiAutomation };

constexpr int kControlChange = 0xB0;
// Controllers that select a parameter number, and those that then set its value.
constexpr unsigned kNrpnLsb = 98, kNrpnMsb = 99, kRpnLsb = 100, kRpnMsb = 101;
constexpr int kDataEntryMsb = 6, kDataEntryLsb = 38;

}  // namespace

// The event list is created with the capacity of a MIDI buffer up front, because CollectMidi fills
// it during processing.
ug_vst_plugin::ug_vst_plugin() : events_(UMidiBuffer::kCapacity) {
    // One plug-in instance serves the module: it cannot be cloned per voice.
    flags |= UGF_NEVER_POLYPHONIC;
}

void ug_vst_plugin::ListInterface(InterfaceObjectArray& list) {
    list.Add(midiIn_, "MIDI In", DR_IN, "", "", 0, "MIDI Input Plug");
    list.Add(channel_, "Channel", DR_IN, "0", kMidiChannelList, IO_POLYPHONIC_INPUT | IO_MIDI_SETUP, "MIDI Channel");
    list.Add(midiOut_, "MIDI Out", DR_OUT, "", "", 0, "MIDI Output Plug");
    list.AddUnbound(DT_AUDIO, "Signal in", DR_IN, "0", "", IO_FROM_DOCUMENT_PLUG | IO_POLYPHONIC_INPUT);
    list.AddUnbound(DT_AUDIO, "Signal Out", DR_OUT, "", "", IO_FROM_DOCUMENT_PLUG);
    list.Add(replacingFix_, "ProcessReplacing Fix", DR_PARAMETER, "0", "", 0,
             "Some Plugins malfunction in 'ProcessReplacing' mode. This works around the 'bug'");
    list.Add(alignmentFix_, "Data Alignment Fix", DR_PARAMETER, "0", "", 0,
             "Some Plugins expect audio aligned in memory. This fixes the problem (with some performance overhead)");
    list.Add(midiAutomation_, "MIDI Automation", DR_PARAMETER, "0", "", 0,
             "Enables Automation of incoming MIDI to plugin's paramters");
}

void ug_vst_plugin::Open() {
    ug_base::Open();
    module_ = dynamic_cast<Ctl_VST_Plugin*>(documentModule);
    // A document module of another type and a plug-in that is not loaded both end in a null
    // wrapper_. A non-null wrapper_ therefore implies a non-null module_, which Close relies on.
    wrapper_ = module_ != nullptr && module_->wrapper.IsLoaded() ? &module_->wrapper : nullptr;
    if (wrapper_ == nullptr) {
        SetProcess(&ug_vst_plugin::SleepIfIdle);
        return;
    }
    module_->engineLink.store(this, std::memory_order_release);
    wrapper_->SetSampleRate(SampleRate());
    wrapper_->SetBlockSize(EngineBlockSize());
    wrapper_->Resume();
    wrapper_->SetSampleRate(SampleRate());
    wrapper_->SetBlockSize(EngineBlockSize());

    const auto block = static_cast<std::size_t>(BlockLength());
    const auto ins = static_cast<std::size_t>(wrapper_->NumInputs());
    const auto outs = static_cast<std::size_t>(wrapper_->NumOutputs());
    spareInput_.assign(block, 0.0f);
    // Surplus plug-in inputs can share one silent block, but each surplus output needs its own so
    // that channels do not overwrite or add to one another. With blocks of 96 samples, output 2
    // would start at sample 192.
    spareOutputs_.assign(block * outs, 0.0f);
    inputBase_.clear();
    outputBase_.clear();
    for (std::size_t i = 0; i < ins; ++i) {
        inputBase_.push_back(i < inputBufferPtrs.size() ? inputBufferPtrs[i] : spareInput_.data());
    }
    for (std::size_t o = 0; o < outs; ++o) {
        outputBase_.push_back(o < outputBufferPtrs.size() ? outputBufferPtrs[o] : spareOutputs_.data() + o * block);
    }
    inputPointers_.assign(ins, nullptr);
    outputPointers_.assign(outs, nullptr);
    chunkIn_.assign(ins, Chunk{});
    chunkOut_.assign(outs, Chunk{});
    chunkInPointers_.clear();
    chunkOutPointers_.clear();
    // These pointers lead into the chunk vectors, so they are collected after the vectors have
    // their final size; a later resize would leave them dangling.
    for (Chunk& chunk : chunkIn_) chunkInPointers_.push_back(chunk.samples);
    for (Chunk& chunk : chunkOut_) chunkOutPointers_.push_back(chunk.samples);

    for (int p = 0; p < PlugCount(); ++p) {
        if (plug(p)->direction == DR_OUT && plug(p)->dataType == DT_AUDIO) plug(p)->TransmitState(clock, ST_RUN);
    }
    // SelectMode clears chunkOut_ and so has to follow its sizing. BuildControllerLists reads the
    // plug-in's current parameter values and needs wrapper_ and module_ set.
    SelectMode();
    BuildControllerLists();
}

void ug_vst_plugin::Close() {
    if (wrapper_ != nullptr) {
        wrapper_->Suspend();
        module_->engineLink.store(nullptr, std::memory_order_release);
    }
    ug_base::Close();
}

void ug_vst_plugin::SelectMode() noexcept {
    if (wrapper_ == nullptr) return;
    // With replacing_ false, RunPlugin clears the outputs before each call, since the plug-in then
    // adds to what they hold.
    replacing_ = wrapper_->DeclaresReplacing() && !replacingFix_;
    if (alignmentFix_) {
        // A fresh chunk: the plug-in's output so far is not carried over.
        fill_ = 0;
        std::fill(chunkOut_.begin(), chunkOut_.end(), Chunk{});
        SetProcess(&ug_vst_plugin::ProcessChunked);
    } else {
        SetProcess(&ug_vst_plugin::ProcessDirect);
    }
}

void ug_vst_plugin::OnPlugStateChange(std::uint32_t, connector* c, state_type) noexcept {
    const int index = c->to->Index();
    if (index == kReplacingFix || index == kAlignmentFix) SelectMode();
}

const VstTimeInfo* ug_vst_plugin::TimeInfo(int flags) noexcept { return master->GetTimeInfo(flags); }

void ug_vst_plugin::Process(int count) noexcept {
    // The scan must come before the block is processed: CollectMidi removes messages from the
    // input, and a removed message can no longer be scanned.
    if (wrapper_ != nullptr && midiAutomation_) ScanAutomation();
    ug_base::Process(count);
    // Parameter changes the plug-in reported off the user-interface thread wait for it there.
    if (wrapper_ != nullptr && wrapper_->OwnerCallsPending()) QueueDocumentRefresh();
}

void ug_vst_plugin::ProcessDirect(int offset, int count) noexcept {
    for (std::size_t i = 0; i < inputBase_.size(); ++i) inputPointers_[i] = inputBase_[i] + offset;
    for (std::size_t o = 0; o < outputBase_.size(); ++o) outputPointers_[o] = outputBase_[o] + offset;
    // Without a delay, input and output share one time base: a message sent at delta 10 goes out
    // at clock + 10.
    RunPlugin(inputPointers_.data(), outputPointers_.data(), count, clock, clock);
}

void ug_vst_plugin::ProcessChunked(int offset, int count) noexcept {
    const std::size_t unitOutputs = std::min(chunkOut_.size(), outputBufferPtrs.size());
    const std::size_t unitInputs = std::min(chunkIn_.size(), inputBufferPtrs.size());
    for (int done = 0; done < count;) {
        // Each step stops at the end of the chunk or of the span. With fill_ at 20 and a count of
        // 50, the steps are 12, 32 and 6 samples, the plug-in runs twice, and fill_ ends at 6.
        const int n = std::min(kChunk - fill_, count - done);
        // The outputs play the previous chunk's result while the inputs fill the next chunk.
        for (std::size_t o = 0; o < unitOutputs; ++o) {
            std::copy_n(chunkOut_[o].samples + fill_, n, outputBufferPtrs[o] + offset + done);
        }
        for (std::size_t i = 0; i < unitInputs; ++i) {
            std::copy_n(inputBufferPtrs[i] + offset + done, n, chunkIn_[i].samples + fill_);
        }
        fill_ += n;
        done += n;
        if (fill_ == kChunk) {
            fill_ = 0;
            // The chunk may have begun in an earlier call: in a step that completes it at done =
            // 12, it started at clock - 20. What the plug-in sends is timed from 32 samples later,
            // to match the delay of the audio.
            const std::uint32_t chunkStart = clock + static_cast<std::uint32_t>(done - kChunk);
            RunPlugin(chunkInPointers_.data(), chunkOutPointers_.data(), kChunk, chunkStart, chunkStart + kChunk);
        }
    }
}

void ug_vst_plugin::RunPlugin(float** inputs, float** outputs, int frames, std::uint32_t start,
                              std::uint32_t sentBase) noexcept {
    CollectMidi(start, frames);
    // The events have to reach the plug-in before the audio call they belong to, with deltas
    // counted from that call's first frame.
    if (!events_.Empty()) wrapper_->ProcessEvents(*events_.List());
    if (!replacing_) {
        for (std::size_t o = 0; o < outputBase_.size(); ++o) std::fill_n(outputs[o], frames, 0.0f);
    }
    // The plug-in's call fills sent_ through ReceiveMidi, so the count starts from zero for each
    // run.
    sentCount_ = 0;
    wrapper_->Process(inputs, outputs, frames, replacing_, *this);
    if (sentCount_ == 0) return;
    // Plug-ins need not send in time order; the output is read in time order.
    std::sort(sent_.begin(), sent_.begin() + sentCount_, [](const SentMessage& a, const SentMessage& b) {
        return a.delta != b.delta ? a.delta < b.delta : a.order < b.order;
    });
    for (int k = 0; k < sentCount_; ++k) {
        midiOut_.Write(sentBase + static_cast<std::uint32_t>(sent_[k].delta), sent_[k].message);
    }
    plug(kMidiOut)->WakeReceivers();
}

void ug_vst_plugin::ReceiveMidi(int delta, const unsigned char (&data)[3]) noexcept {
    // Once the fixed array is full, further messages of this run are dropped, which avoids
    // allocating during processing.
    if (sentCount_ >= static_cast<int>(sent_.size())) return;
    // The status byte goes lowest: 0x90, 60, 100 is packed as 0x643C90.
    sent_[static_cast<std::size_t>(sentCount_)] = {delta, sentCount_,
                                                   static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16)};
    ++sentCount_;
}

// A negative channel accepts every channel; otherwise the status's low four bits must match, so
// 0x93 passes for channel_ 3.
bool ug_vst_plugin::ChannelMatches(int status) const noexcept { return channel_ < 0 || (status & 0x0F) == channel_; }

bool ug_vst_plugin::IsAutomation(std::uint32_t message) const noexcept {
    const int status = static_cast<int>(message & 0xFF);
    if ((status & 0xF0) != kControlChange || !ChannelMatches(status)) return false;
    const auto controller = message >> 8 & 0x7F;
    const bool selectsNumber = controller >= kNrpnLsb && controller <= kRpnMsb;
    // The number selectors 98 to 101 are taken only while some parameter uses a number. Any other
    // controller is taken when at least one parameter listens to it.
    return selectsNumber ? numbersInUse_ : !controllerLists_[controller].empty();
}

void ug_vst_plugin::CollectMidi(std::uint32_t start, int frames) noexcept {
    events_.Clear();
    const std::uint32_t end = start + static_cast<std::uint32_t>(frames);
    // Peeking first leaves messages at or after the end of this run in the queue for a later one.
    for (const UMidiMessage* next = midiIn_.Peek(); next && TimeBefore(next->time, end); next = midiIn_.Peek()) {
        const UMidiMessage message = midiIn_.Read();
        // Reading removes the front message, so one fewer of the waiting messages counts as
        // scanned. The floor at 0 covers messages that were never scanned because automation was
        // off.
        scanned_ = std::max(0, scanned_ - 1);
        int status = static_cast<int>(message.message & 0xFF);
        // System messages, from 0xF0 up, carry no channel and are not passed on.
        if (status >= 0xF0 || !ChannelMatches(status)) continue;
        if (midiAutomation_ && IsAutomation(message.message)) continue;
        // With a fixed channel the plug-in gets everything on its first channel: 0x93 becomes
        // 0x90.
        if (channel_ >= 0) status &= 0xF0;
        std::uint8_t bytes[3] = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(message.message >> 8),
                                 static_cast<std::uint8_t>(message.message >> 16)};
        // Program change and channel pressure have one data byte: the unused one is sent as 255.
        if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) bytes[2] = 255;
        // The signed difference stays right when the sample clock wraps. With a start of 1000, a
        // message at 1005 gets delta 5, and one at 990 gives -10 and is played at 0.
        const std::int32_t late = static_cast<std::int32_t>(message.time - start);
        events_.Add(std::max(0, late), bytes);
    }
}

void ug_vst_plugin::ScanAutomation() noexcept {
    // The aligned mode puts out audio one chunk late, so parameter changes are posted later by the
    // same amount.
    const std::uint32_t delay = alignmentFix_ ? kChunk : 0;
    // Scanning only peeks, so the messages stay queued for CollectMidi, and scanned_ keeps a
    // message from being posted twice.
    for (const UMidiMessage* message = midiIn_.PeekAhead(scanned_); message; message = midiIn_.PeekAhead(scanned_)) {
        ++scanned_;
        if (!IsAutomation(message->message)) continue;
        PostEvent(NewEvent(message->time + delay, UET_AUTOMATION_CONTROLLER, static_cast<std::int32_t>(message->message >> 8 & 0x7F),
                           message->message >> 16 & 0x7F),
                  true);
    }
}

void ug_vst_plugin::HandleEvent(ug_event* event) noexcept {
    if (event->type == UET_AUTOMATION_CONTROLLER) {
        ApplyController(event->parm1, static_cast<int>(event->parm2));
        return;
    }
    ug_base::HandleEvent(event);
}

void ug_vst_plugin::ApplyController(int controller, int value) noexcept {
    switch (controller) {
    case kNrpnLsb:
        // Each selector replaces one 7-bit half of the number, with -1 (none selected) counting as
        // 0. MSB 2 followed by LSB 5 selects 2 * 128 + 5 = 261. Selecting an NRPN cancels the RPN
        // and the reverse, so data entry has one target at most.
        selectedNrpn_ = (std::max(selectedNrpn_, 0) & ~0x7F) | value;
        selectedRpn_ = -1;
        return;
    case kNrpnMsb:
        selectedNrpn_ = (std::max(selectedNrpn_, 0) & 0x7F) | value << 7;
        selectedRpn_ = -1;
        return;
    case kRpnLsb:
        selectedRpn_ = (std::max(selectedRpn_, 0) & ~0x7F) | value;
        selectedNrpn_ = -1;
        return;
    case kRpnMsb:
        selectedRpn_ = (std::max(selectedRpn_, 0) & 0x7F) | value << 7;
        selectedNrpn_ = -1;
        return;
    default:
        break;
    }
    if (wrapper_ == nullptr || controller < 0 || controller > 127) return;
    bool moved = false;
    for (const int entry : controllerLists_[static_cast<std::size_t>(controller)]) {
        Controlled& parameter = controlled_[static_cast<std::size_t>(entry)];
        // A parameter on controller 7 takes its high half from 7 and its low half from 39. This is
        // decided per parameter, as one list can hold entries of both kinds.
        bool high = controller == parameter.controller;
        if (parameter.controller == kNrpnMsb || parameter.controller == kRpnMsb) {
            const int selected = parameter.controller == kNrpnMsb ? selectedNrpn_ : selectedRpn_;
            // Data entry moves just the parameters whose number is currently selected, with
            // controller 6 as the high half and 38 as the low one.
            if (parameter.number != selected) continue;
            high = controller == kDataEntryMsb;
        }
        // The other half is kept: with a low half of 5, a high value of 64 gives 64 * 128 + 5 =
        // 8197, which is sent as about 0.5003.
        parameter.value14 = high ? (parameter.value14 & 0x7F) | value << 7 : (parameter.value14 & ~0x7F) | value;
        wrapper_->SetParameter(parameter.index, static_cast<float>(parameter.value14) / 16383.0f);
        moved = true;
    }
    if (moved) QueueDocumentRefresh();
}

void ug_vst_plugin::BuildControllerLists() {
    controlled_.clear();
    for (auto& list : controllerLists_) list.clear();
    numbersInUse_ = false;
    scanned_ = 0;
    selectedNrpn_ = selectedRpn_ = -1;
    const auto& assignments = module_->state.parameterAssignments;
    const int count = std::min(wrapper_->ParameterCount(), static_cast<int>(assignments.size()));
    for (int j = 0; j < count; ++j) {
        const std::int32_t assignment = assignments[static_cast<std::size_t>(j)];
        // The controller sits in the upper 16 bits and the NRPN or RPN number in the lower 16: 99
        // * 65536 + 261 means NRPN 261. An assignment of 0 means no control.
        const int controller = assignment >> 16;
        if (assignment == 0 || controller < 0 || controller > 127) continue;
        // Starting from the plug-in's own value lets the first message change one half without
        // upsetting the other. A value of 0.5 becomes 8192.
        const int value14 = static_cast<int>(std::clamp(wrapper_->GetParameter(j), 0.0f, 1.0f) * 16383.0f + 0.5f);
        const int entry = static_cast<int>(controlled_.size());
        controlled_.push_back({j, controller, assignment & 0xFFFF, value14});
        auto listen = [&](int c) { controllerLists_[static_cast<std::size_t>(c)].push_back(entry); };
        if (controller == static_cast<int>(kNrpnMsb) || controller == static_cast<int>(kRpnMsb)) {
            // A parameter on a parameter number takes its value from data entry once its number
            // is selected.
            numbersInUse_ = true;
            listen(kDataEntryMsb);
            listen(kDataEntryLsb);
            continue;
        }
        listen(controller);
        // A controller below 32 has its low 7 bits on the controller 32 above.
        if (controller < 32) listen(controller + 32);
    }
}
