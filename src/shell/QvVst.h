#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "platform/vst2/AudioEffectX.h"
#include "shell/CQuorvelAppVST.h"

class CContainer;
class QvAudioMaster;

/// The plug-in object a host talks to: it reports what the loaded patch is (pins, programs,
/// flags, ID) and turns every host call into work on the patch and its engine.
class QvVst : public AudioEffectX {
public:
    /// Builds the plug-in around this library's own patch; `failed` is set when there is none
    /// or it cannot be read, and the object is then only fit for destruction.
    QvVst(audioMasterCallback callback, bool& failed);
    /// Builds the plug-in around a patch already in memory.
    QvVst(audioMasterCallback callback, bool& failed, std::unique_ptr<CQuorvelDocVST> document);
    ~QvVst() override;

    void process(float** inputs, float** outputs, std::int32_t frames) noexcept override;
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) noexcept override;
    std::int32_t processEvents(VstEvents* events) noexcept override;

    void setProgram(std::int32_t program) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void suspend() noexcept override;
    void resume() noexcept override;

    bool getOutputProperties(std::int32_t index, VstPinProperties* properties) noexcept override;
    bool getEffectName(char* text) noexcept override;
    bool getVendorString(char* text) noexcept override;
    bool getProductString(char* text) noexcept override;
    std::int32_t getVendorVersion() noexcept override { return 1; }
    std::int32_t canDo(const char* text) noexcept override;
    std::int32_t fxIdle() noexcept override;

    /// The host's 32-bit ID built from the patch's four-character plug-in ID.
    static std::int32_t UniqueIdFromPluginId(const std::string& pluginId);

    CQuorvelAppVST app;
    CContainer* patchContainer = nullptr;

private:
    void Construct(bool& failed, std::unique_ptr<CQuorvelDocVST> document);
    void RunBlock(float** inputs, float** outputs, std::int32_t frames) noexcept;
    /// Puts the host's MIDI events of this block into the patch's host input.
    void ReceiveHostMidi(QvAudioMaster& master) noexcept;
    /// Hands the host the MIDI the patch sent during the block of `frames` samples just run.
    void SendMidiToHost(QvAudioMaster& master, std::int32_t frames) noexcept;
    void Silence(float** outputs, std::int32_t frames) const noexcept;
    /// Clears `resumed` and waits for an audio call already running to finish.
    void StopAudioCalls() noexcept;
    const CPlug2* MidiPlug(int direction) const;

    std::atomic<VstEvents*> pendingEvents{nullptr};
    /// Outgoing MIDI, reserved for as many messages as the patch can hold back, so that no
    /// block allocates: the events, and a VstEvents block with room for a pointer to each.
    std::vector<VstMidiEvent> midiOutEvents;
    std::vector<VstIntPtr> midiOutBlock;
    std::atomic<bool> resumed{false};
    std::atomic<bool> inProcess{false};
    std::atomic<bool> replacing{true};
};
