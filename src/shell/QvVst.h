#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "document/model/DocumentHost.h"
#include "platform/vst2/AudioEffectX.h"
#include "shell/CQuorvelAppVST.h"
#include "shell/param_info.h"

class CContainer;
class QvAudioMaster;
class qv_vst_editor;

/// The plug-in object a host talks to: it reports what the loaded patch is (pins, programs,
/// flags, ID) and turns every host call into work on the patch and its engine.
class QvVst : public AudioEffectX, public DocumentHost {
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
    /// The patch's current program, which MIDI program changes move as well as the host.
    std::int32_t getProgram() noexcept override;
    void getProgramName(char* name) noexcept override;
    void setProgramName(char* name) noexcept override;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) noexcept override;
    bool copyProgram(std::int32_t destination) noexcept override;

    void setParameter(std::int32_t index, float value) noexcept override;
    float getParameter(std::int32_t index) noexcept override;
    void getParameterName(std::int32_t index, char* text) noexcept override;
    void getParameterDisplay(std::int32_t index, char* text) noexcept override;
    void getParameterLabel(std::int32_t index, char* label) noexcept override;
    bool canParameterBeAutomated(std::int32_t index) noexcept override;
    /// Passes the values the host set since the last block to the engine (audio thread).
    void DeliverHostParameters() noexcept;
    /// Gives the document the values the host set since the user-interface thread last looked;
    /// every operation of that thread that reads or changes the patch's values starts here.
    void CatchUpHostValues();

    std::int32_t getChunk(void** data, bool isPreset) noexcept override;
    std::int32_t setChunk(void* data, std::int32_t size, bool isPreset) noexcept override;
    /// Takes a new rate between these two, rebuilding a running engine; any other rate (not a
    /// number, zero, negative or absurdly high) would break the modules' timing and their
    /// sample counts, and leaves the rate in use.
    static constexpr float kLowestSampleRate = 1000.0f;
    static constexpr float kHighestSampleRate = 10000000.0f;
    void setSampleRate(float rate) noexcept override;
    void suspend() noexcept override;
    void resume() noexcept override;
    /// The patch's own commands stop the engine as the host's suspend does and start it as
    /// its resume does.
    bool StopEngineForEdit() override;
    void RestartEngine() override;
    void WantIdle(CDocOb& object) override;
    /// Hosted plug-ins are loaded from their own files: the option belongs to the editing
    /// application, never to a plug-in.
    bool PrivateCopyOption() const override { return false; }

    bool getOutputProperties(std::int32_t index, VstPinProperties* properties) noexcept override;
    bool getEffectName(char* text) noexcept override;
    bool getVendorString(char* text) noexcept override;
    bool getProductString(char* text) noexcept override;
    std::int32_t getVendorVersion() noexcept override { return 1; }
    std::int32_t canDo(const char* text) noexcept override;
    /// Runs the idle step while the editor is closed; while it is open the editor runs it.
    std::int32_t fxIdle() noexcept override;
    /// The idle step: the document catches up with the host and the engine, the idle list
    /// takes its turn.
    void IdleStep();
    /// Held by every operation that reads or changes the patch, the editor's included.
    std::unique_lock<std::recursive_mutex> LockPatch() { return std::unique_lock(patchMutex); }

    /// The host's 32-bit ID built from the patch's four-character plug-in ID.
    static std::int32_t UniqueIdFromPluginId(const std::string& pluginId);

    CQuorvelAppVST app;
    CContainer* patchContainer = nullptr;
    /// The host's parameters: the patch's controls in host order.
    std::vector<std::unique_ptr<param_info>> paramTable;
    /// The editor, made once the patch is loaded.
    std::unique_ptr<qv_vst_editor> editor;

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
    /// The table entry at a host index, or null.
    param_info* Param(std::int32_t index) const noexcept;
    /// The parameters of the table, in its order, for state chunks.
    std::vector<generic_parameter*> TableParameters() const;

    /// Held by every operation that reads or changes the patch or starts and stops its engine.
    /// Hosts make such calls on one thread, but a careless one may make them on several; the
    /// audio calls never take it.
    std::recursive_mutex patchMutex;
    /// The last chunk handed to the host; it stays valid until the next one is asked for.
    std::vector<std::uint8_t> chunkBlock;

    std::atomic<VstEvents*> pendingEvents{nullptr};
    /// Outgoing MIDI, reserved for as many messages as the patch can hold back, so that no
    /// block allocates: the events, and a VstEvents block with room for a pointer to each.
    std::vector<VstMidiEvent> midiOutEvents;
    std::vector<VstIntPtr> midiOutBlock;
    /// The host set parameters that the engine has not taken yet.
    std::atomic<bool> hostValuesWaiting{false};
    std::atomic<bool> resumed{false};
    std::atomic<bool> inProcess{false};
    std::atomic<bool> replacing{true};
};
