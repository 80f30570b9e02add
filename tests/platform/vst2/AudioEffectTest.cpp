/*
 * Checks a VST2 effect from both sides of the plugin boundary. In one direction a test sends an
 * opcode or calls a record entry, and RecordingEffect and RecordingEditor append what reached them
 * to one shared log, which is compared with a table row together with the answer. In the other
 * direction the effect calls fakeHost, which stores the arguments in hostCalls and returns
 * hostAnswer. The log and these two globals carry over from case to case, so loops clear or set
 * them before each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffectX.h"

// Everything here talks to the effect the way a host does: through the function pointers of its
// AEffect record, with the opcode numbers hosts send.

namespace {

// Longer than any host buffer size the dispatcher cuts to, shorter than the scratch buffer.
constexpr const char* kLongText =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrst";

/// Writes a line per operation into a log that outlives it, naming pointer arguments by the
/// names the test registered for them.
class RecordingEffect : public AudioEffectX {
public:
    // The base gets 16 programs and 8 parameters; the program rows of the dispatch table rely on
    // the 16. In log(log) the inner name is the constructor's argument, so the member refers to
    // the caller's string.
    explicit RecordingEffect(std::string& log, audioMasterCallback host = nullptr)
        : AudioEffectX(host, 16, 8), log(log) {}
    // Leaves a trace that the object was really deleted, which the effClose test looks for after
    // the object is gone.
    ~RecordingEffect() override { note("destroyed"); }

    // Addresses differ from run to run, so pointers are logged by name to keep the expected lines
    // fixed.
    std::map<const void*, std::string> pointerNames;

    void open() noexcept override { note("open"); }
    void close() noexcept override { note("close"); }
    void suspend() noexcept override { note("suspend"); }
    void resume() noexcept override { note("resume"); }
    void setSampleRate(float rate) noexcept override { note("setSampleRate", rate); }
    void setBlockSize(VstInt32 size) noexcept override { note("setBlockSize", size); }
    void setProgram(VstInt32 program) noexcept override { note("setProgram", program); }
    VstInt32 getProgram() noexcept override {
        note("getProgram");
        // The fixed answers of this class (7 here, 5 for getChunk, 11 for vendorSpecific) let a
        // test see that the dispatcher passes on the operation's own result.
        return 7;
    }
    // The text itself goes into the log, so the name must not be null. The table expects the
    // dispatcher to drop a null name before it gets here.
    void setProgramName(char* name) noexcept override { note("setProgramName", name); }
    void getProgramName(char* name) noexcept override { answerText("getProgramName", name); }
    void getParameterLabel(VstInt32 index, char* label) noexcept override {
        answerText("getParameterLabel", label, index);
    }
    void getParameterDisplay(VstInt32 index, char* text) noexcept override {
        answerText("getParameterDisplay", text, index);
    }
    void getParameterName(VstInt32 index, char* text) noexcept override {
        answerText("getParameterName", text, index);
    }
    void setParameter(VstInt32 index, float value) noexcept override {
        note("setParameter", index, value);
    }
    float getParameter(VstInt32 index) noexcept override {
        note("getParameter", index);
        return 0.75f;
    }
    void process(float** inputs, float** outputs, VstInt32 frames) noexcept override {
        note("process", named(inputs), named(outputs), frames);
    }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) noexcept override {
        note("processReplacing", named(inputs), named(outputs), frames);
    }
    VstInt32 getChunk(void** data, bool isPreset) noexcept override {
        // The flag is logged as 1 or 0, which shows how the host's index becomes isPreset.
        note("getChunk", named(data), isPreset);
        return 5;
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) noexcept override {
        note("setChunk", named(data), size, isPreset);
        return 1;
    }

    VstInt32 processEvents(VstEvents* events) noexcept override {
        note("processEvents", named(events));
        return 1;
    }
    bool canParameterBeAutomated(VstInt32 index) noexcept override {
        note("canParameterBeAutomated", index);
        return true;
    }
    bool string2parameter(VstInt32 index, char* text) noexcept override {
        // Unlike setProgramName, this operation is expected to be called with a null text too, and
        // streaming a null char pointer is undefined, so a marker is logged in its place.
        note("string2parameter", index, text ? text : "(null)");
        return true;
    }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) noexcept override {
        // Category is logged before index, the reverse of the host's order: the host sends the
        // program in index and the category in value, so index 3 with value 1 reads "1 3".
        answerText("getProgramNameIndexed", text, category, index);
        return true;
    }
    bool copyProgram(VstInt32 destination) noexcept override {
        note("copyProgram", destination);
        return true;
    }
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) noexcept override {
        note("getInputProperties", index, named(properties));
        return true;
    }
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) noexcept override {
        note("getOutputProperties", index, named(properties));
        return true;
    }
    bool setBypass(bool onOff) noexcept override {
        note("setBypass", onOff);
        return true;
    }
    bool getEffectName(char* name) noexcept override {
        answerText("getEffectName", name);
        return true;
    }
    bool getVendorString(char* text) noexcept override {
        answerText("getVendorString", text);
        return true;
    }
    bool getProductString(char* text) noexcept override {
        answerText("getProductString", text);
        return true;
    }
    VstInt32 getVendorVersion() noexcept override {
        note("getVendorVersion");
        return 3;
    }
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr,
                             float opt) noexcept override {
        note("vendorSpecific", index, value, named(ptr), opt);
        return 11;
    }
    VstInt32 canDo(const char* text) noexcept override {
        note("canDo", text);
        return -1;
    }
    VstInt32 getTailSize() noexcept override {
        note("getTailSize");
        return 64;
    }
    bool getParameterProperties(VstInt32 index,
                                VstParameterProperties* properties) noexcept override {
        note("getParameterProperties", index, named(properties));
        return true;
    }
    bool beginSetProgram() noexcept override {
        note("beginSetProgram");
        return true;
    }
    bool endSetProgram() noexcept override {
        note("endSetProgram");
        return true;
    }
    VstInt32 startProcess() noexcept override {
        note("startProcess");
        return 1;
    }
    VstInt32 stopProcess() noexcept override {
        note("stopProcess");
        return 1;
    }
    VstInt32 fxIdle() noexcept override {
        note("fxIdle");
        return 1;
    }

    // Appends the operation, its arguments after single spaces, and a semicolon, as in
    // "setParameter 3 0.25;". Calls made for one opcode join up in the order they ran, so the
    // comparison covers their order as well. It is public because RecordingEditor logs through it.
    template <class... Args>
    void note(const char* operation, const Args&... args) noexcept {
        std::ostringstream line;
        line << operation;
        ((line << ' ' << args), ...);
        log += line.str() + ";";
    }

private:
    // An address the test did not register becomes "@?", so a wrong pointer shows up as a mismatch
    // in the log instead of a changing number.
    std::string named(const void* pointer) const {
        if (!pointer) {
            return "@null";
        }
        auto found = pointerNames.find(pointer);
        return found == pointerNames.end() ? "@?" : "@" + found->second;
    }

    // Logs the call without the text pointer, since the dispatcher may hand over a buffer of its
    // own instead of the host's.
    template <class... Args>
    void answerText(const char* operation, char* text, const Args&... args) noexcept {
        note(operation, args...);
        // Copies all 92 characters and the terminator whatever the host's buffer holds, so the
        // cutting is left to the dispatcher. The effGetEffectName row with a null pointer also
        // relies on this target not being the host's pointer.
        std::strcpy(text, kLongText);
    }

    // A reference, so that the lines written by close and by the destructor can still be read once
    // the object is deleted.
    std::string& log;
};

/// An editor that logs the host's editor calls and otherwise behaves like the base.
class RecordingEditor : public AEffEditor {
public:
    // The effect is kept a second time under its full type, because note belongs to
    // RecordingEffect and not to the base class.
    explicit RecordingEditor(RecordingEffect& effect) : AEffEditor(&effect), recorder(effect) {}

    bool getRect(ERect** rect) noexcept override {
        recorder.note("getRect");
        *rect = &size;
        return true;
    }
    bool open(void* parent) noexcept override {
        // The parent is recognised by address: a test has to pass this editor's own parentWindowId
        // for the log to read "@parent".
        recorder.note("open", parent == &parentWindowId ? "@parent" : "@?");
        // The base call is what makes isOpen answer true afterwards; close needs its base call for
        // the same reason.
        return AEffEditor::open(parent);
    }
    void close() noexcept override {
        recorder.note("close");
        AEffEditor::close();
    }
    void idle() noexcept override { recorder.note("idle"); }

    ERect size{0, 0, 300, 400};
    long parentWindowId = 0x2a00007;

private:
    RecordingEffect& recorder;
};

// Calls the record the way a host does, passing the record itself as first argument. Arguments
// left out are sent as zero or null, so dispatch(record, effClose) is a complete call.
VstIntPtr dispatch(AEffect* record, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

class Vst2Dispatch : public ::testing::Test {
protected:
    // The body runs after all members are built, so the addresses taken here are final. A test
    // with pointers of its own adds their names later.
    Vst2Dispatch() {
        effect.pointerNames = {{&events, "events"},   {&pins, "pins"},
                               {&chunkOut, "chunkOut"}, {chunkIn, "chunkIn"},
                               {parameterProperties, "properties"}};
    }

    // Must stay declared before effect: members are destroyed in reverse order, and the effect
    // still writes "destroyed" into this string while it goes away.
    std::string log;
    RecordingEffect effect{log};
    AEffect* record = effect.getAeffect();

    char programName[5] = "Lead";
    char canDoText[20] = "receiveVstMidiEvent";
    char valueText[4] = "0.5";
    // Much larger than the longest text the effect writes, so that bytes written beyond a host's
    // limit land in here and can be seen.
    char hostText[300] = {};
    VstEvents events{};
    VstPinProperties pins{};
    void* chunkOut = nullptr;
    // Raw bytes without a terminator; the length travels separately, as the 5 in the value column.
    char chunkIn[5] = {1, 2, 3, 4, 5};
    char parameterProperties[152] = {};
};

// Fills the first three columns of a row: OP(effOpen, 0) becomes "effOpen", effOpen, 0. The
// constant and the number are kept apart so that they can be compared.
#define OP(name, number) #name, name, number

TEST_F(Vst2Dispatch, EachOpcodeReachesItsOperationWithTheHostsArguments) {
    const struct {
        const char* name;
        VstInt32 opcode;  // our constant
        VstInt32 number;  // what a host sends
        VstInt32 index;
        // Wider than the 32-bit numbers the operations take. The rows with 1 << 32 would turn into
        // 0, a valid program or size, if the dispatcher narrowed the value before checking its
        // range. Programs run from 0 to 15, so 16 and -1 must be dropped too.
        VstIntPtr value;
        // Null is not treated alike everywhere. For a program name, chunk, event list, pin or
        // canDo text the operation must be skipped and 0 answered; for string2parameter and
        // getEffectName it must still be called.
        void* ptr;
        float opt;
        // Empty means that no operation of the recorder may run. Besides refused arguments and
        // unknown opcodes, this holds for the identify, category and version rows, which still
        // give an answer.
        std::string calls;
        // Operations without a result answer 0, a bool true becomes 1, and numbers such as the -1
        // of canDo come back unchanged.
        VstIntPtr answer;
    } cases[] = {
        {OP(effOpen, 0), 0, 0, nullptr, 0, "open;", 0},
        {OP(effSetProgram, 2), 0, 3, nullptr, 0, "setProgram 3;", 0},
        {OP(effSetProgram, 2), 0, 15, nullptr, 0, "setProgram 15;", 0},
        {OP(effSetProgram, 2), 0, 16, nullptr, 0, "", 0},
        {OP(effSetProgram, 2), 0, -1, nullptr, 0, "", 0},
        {OP(effSetProgram, 2), 0, VstIntPtr{1} << 32, nullptr, 0, "", 0},
        {OP(effGetProgram, 3), 0, 0, nullptr, 0, "getProgram;", 7},
        {OP(effSetProgramName, 4), 0, 0, programName, 0, "setProgramName Lead;", 0},
        {OP(effSetProgramName, 4), 0, 0, nullptr, 0, "", 0},
        {OP(effGetProgramName, 5), 0, 0, hostText, 0, "getProgramName;", 0},
        {OP(effGetParamLabel, 6), 2, 0, hostText, 0, "getParameterLabel 2;", 0},
        {OP(effGetParamDisplay, 7), 2, 0, hostText, 0, "getParameterDisplay 2;", 0},
        {OP(effGetParamName, 8), 2, 0, hostText, 0, "getParameterName 2;", 0},
        {OP(effSetSampleRate, 10), 0, 0, nullptr, 48000, "setSampleRate 48000;", 0},
        {OP(effSetBlockSize, 11), 0, 512, nullptr, 0, "setBlockSize 512;", 0},
        {OP(effMainsChanged, 12), 0, 0, nullptr, 0, "suspend;", 0},
        {OP(effMainsChanged, 12), 0, 1, nullptr, 0, "resume;", 0},
        {OP(effIdentify, 22), 0, 0, nullptr, 0, "", 0x4E764566},
        {OP(effGetChunk, 23), 1, 0, &chunkOut, 0, "getChunk @chunkOut 1;", 5},
        {OP(effGetChunk, 23), 0, 0, &chunkOut, 0, "getChunk @chunkOut 0;", 5},
        {OP(effGetChunk, 23), 0, 0, nullptr, 0, "", 0},
        {OP(effSetChunk, 24), 1, 5, chunkIn, 0, "setChunk @chunkIn 5 1;", 1},
        {OP(effSetChunk, 24), 0, 5, chunkIn, 0, "setChunk @chunkIn 5 0;", 1},
        {OP(effSetChunk, 24), 0, -1, chunkIn, 0, "", 0},
        {OP(effSetChunk, 24), 0, VstIntPtr{1} << 32, chunkIn, 0, "", 0},
        {OP(effSetChunk, 24), 0, 5, nullptr, 0, "", 0},
        {OP(effProcessEvents, 25), 0, 0, &events, 0, "processEvents @events;", 1},
        {OP(effProcessEvents, 25), 0, 0, nullptr, 0, "", 0},
        {OP(effCanBeAutomated, 26), 4, 0, nullptr, 0, "canParameterBeAutomated 4;", 1},
        {OP(effString2Parameter, 27), 1, 0, valueText, 0, "string2parameter 1 0.5;", 1},
        {OP(effString2Parameter, 27), 1, 0, nullptr, 0, "string2parameter 1 (null);", 1},
        {OP(effGetProgramNameIndexed, 29), 3, 1, hostText, 0, "getProgramNameIndexed 1 3;", 1},
        {OP(effCopyProgram, 30), 5, 0, nullptr, 0, "copyProgram 5;", 1},
        {OP(effGetInputProperties, 33), 1, 0, &pins, 0, "getInputProperties 1 @pins;", 1},
        {OP(effGetOutputProperties, 34), 0, 0, &pins, 0, "getOutputProperties 0 @pins;", 1},
        {OP(effGetOutputProperties, 34), 0, 0, nullptr, 0, "", 0},
        {OP(effGetPlugCategory, 35), 0, 0, nullptr, 0, "", 1},
        {OP(effSetBlockSizeAndSampleRate, 43), 0, 256, nullptr, 96000,
         "setBlockSize 256;setSampleRate 96000;", 1},
        {OP(effSetBypass, 44), 0, 1, nullptr, 0, "setBypass 1;", 1},
        {OP(effGetEffectName, 45), 0, 0, hostText, 0, "getEffectName;", 1},
        {OP(effGetEffectName, 45), 0, 0, nullptr, 0, "getEffectName;", 1},
        {OP(effGetVendorString, 47), 0, 0, hostText, 0, "getVendorString;", 1},
        {OP(effGetProductString, 48), 0, 0, hostText, 0, "getProductString;", 1},
        {OP(effGetVendorVersion, 49), 0, 0, nullptr, 0, "getVendorVersion;", 3},
        {OP(effVendorSpecific, 50), 1, 2, &pins, 0.5f, "vendorSpecific 1 2 @pins 0.5;", 11},
        {OP(effCanDo, 51), 0, 0, canDoText, 0, "canDo receiveVstMidiEvent;", -1},
        {OP(effCanDo, 51), 0, 0, nullptr, 0, "", 0},
        {OP(effGetTailSize, 52), 0, 0, nullptr, 0, "getTailSize;", 64},
        {OP(effIdle, 53), 0, 0, nullptr, 0, "fxIdle;", 1},
        {OP(effGetParameterProperties, 56), 2, 0, parameterProperties, 0,
         "getParameterProperties 2 @properties;", 1},
        {OP(effGetVstVersion, 58), 0, 0, nullptr, 0, "", 2400},
        {OP(effBeginSetProgram, 67), 0, 0, nullptr, 0, "beginSetProgram;", 1},
        {OP(effEndSetProgram, 68), 0, 0, nullptr, 0, "endSetProgram;", 1},
        {OP(effStartProcess, 71), 0, 0, nullptr, 0, "startProcess;", 1},
        {OP(effStopProcess, 72), 0, 0, nullptr, 0, "stopProcess;", 1},
        // Numbers without a meaning for us, with arguments that must stay untouched.
        {"unused 9", 9, 9, 1, 1, hostText, 1, "", 0},
        {"unused 16", 16, 16, 1, 1, hostText, 1, "", 0},
        {"unused 57", 57, 57, 1, 1, hostText, 1, "", 0},
        {"unused 1000", 1000, 1000, 1, 1, hostText, 1, "", 0},
        {"negative", -1, -1, 1, 1, hostText, 1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.opcode, c.number);
        log.clear();
        // Sends the host's number and not our constant, so the dispatcher is tested with what
        // really arrives from outside.
        EXPECT_EQ(dispatch(record, c.number, c.index, c.value, c.ptr, c.opt), c.answer);
        EXPECT_EQ(log, c.calls);
    }
}

#undef OP

// The effect writes the same 92 characters for every text, and the dispatcher must pass on no more
// than the size in each row.
TEST_F(Vst2Dispatch, TextsAreCutToTheHostsBufferSize) {
    const struct {
        const char* name;
        VstInt32 opcode;
        // Counts the terminator, so a size of 24 leaves room for 23 characters.
        std::size_t size;
    } cases[] = {
        {"program name", effGetProgramName, 24},
        {"indexed program name", effGetProgramNameIndexed, 24},
        {"parameter label", effGetParamLabel, 32},
        {"parameter display", effGetParamDisplay, 32},
        {"parameter name", effGetParamName, 32},
        {"effect name", effGetEffectName, 32},
        {"vendor", effGetVendorString, 64},
        {"product", effGetProductString, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with a visible character does two jobs: a missing terminator would make the text
        // read too long, and any byte changed after the limit stands out.
        std::memset(hostText, '#', sizeof hostText);
        // The answer is ignored because it differs between these opcodes: 0 for the program name
        // and parameter texts, 1 for the others.
        dispatch(record, c.opcode, 0, 0, hostText);
        EXPECT_EQ(std::string(hostText), std::string(kLongText, c.size - 1));
        // For a size of 24, the remaining 276 characters must all still be the filler.
        EXPECT_EQ(std::string(hostText + c.size, sizeof hostText - c.size),
                  std::string(sizeof hostText - c.size, '#'))
            << "written past the host's buffer";
    }
}

TEST_F(Vst2Dispatch, AudioAndParameterEntriesReachTheirOperations) {
    // The channel pointers inside stay null. That is enough here, because the recorder logs the
    // address of the array and never reads a sample.
    float* inputs[2] = {};
    float* outputs[2] = {};
    effect.pointerNames.insert({{inputs, "in"}, {outputs, "out"}});

    record->setParameter(record, 3, 0.25f);
    EXPECT_EQ(record->getParameter(record, 3), 0.75f);
    // The two audio entries get different frame counts, 64 and 32, so swapped entries or mixed-up
    // arguments would show in the log.
    record->process(record, inputs, outputs, 64);
    record->processReplacing(record, inputs, outputs, 32);

    EXPECT_EQ(log, "setParameter 3 0.25;getParameter 3;process @in @out 64;"
                   "processReplacing @in @out 32;");
    // Null tells a host that there is no entry for double precision audio.
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
}

TEST_F(Vst2Dispatch, EditorOpcodesReachTheEditorOnlyWhileOneIsAttached) {
    RecordingEditor editor(effect);
    ERect* rect = nullptr;
    // The rows form a sequence and their order matters: the editor opened by the second row must
    // still be open after idle, and the fourth row closes it.
    const struct {
        const char* name;
        VstInt32 number;
        void* ptr;
        std::string calls;
        bool openAfter;
    } cases[] = {
        {"effEditGetRect", 13, &rect, "getRect;", false},
        {"effEditOpen", 14, &editor.parentWindowId, "open @parent;", true},
        {"effEditIdle", 19, nullptr, "idle;", true},
        {"effEditClose", 15, nullptr, "close;", false},
    };
    // The pass without an editor comes first. The editor object already exists then, so the empty
    // log and the closed state show that opcodes do not reach it before it is attached.
    for (bool attached : {false, true}) {
        effect.setEditor(attached ? &editor : nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (attached ? " with editor" : " without editor"));
            log.clear();
            EXPECT_EQ(dispatch(record, c.number, 0, 0, c.ptr), attached ? 1 : 0);
            EXPECT_EQ(log, attached ? c.calls : "");
            EXPECT_EQ(editor.isOpen(), attached && c.openAfter);
        }
    }
    // Only the attached pass can have written this, and it is the address of the editor's own
    // member, not a copy.
    EXPECT_EQ(rect, &editor.size);

    // The base editor has no size of its own and says so.
    AEffEditor plain(&effect);
    effect.setEditor(&plain);
    EXPECT_EQ(dispatch(record, effEditGetRect, 0, 0, &rect), 0);
    // The pointer still held the other editor's size, so null here proves that it was overwritten.
    EXPECT_EQ(rect, nullptr);
    // The effect belongs to the fixture and outlives both local editors, so it must not keep a
    // pointer to either.
    effect.setEditor(nullptr);
}

TEST(Vst2Effect, CloseDeletesTheObjectAfterClosingIt) {
    std::string log;
    // The effect has to come from new, because effClose deletes it. The record must not be used
    // after that call; the log is a local of the test and stays readable. This is also why the
    // fixture, whose effect is a plain member, never sends effClose.
    AEffect* record = (new RecordingEffect(log))->getAeffect();
    EXPECT_EQ(dispatch(record, effClose), 1);
    EXPECT_EQ(log, "close;destroyed;");
}

TEST(Vst2Effect, PlainEffectRecordAndDefaultAnswers) {
    // Owned by no one in this test: the effClose at the end deletes it, so effect and record are
    // valid only up to there.
    AudioEffectX* effect = new AudioEffectX(nullptr, 4, 3);
    AEffect* record = effect->getAeffect();
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(record->numParams, 3);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    // The single bit set from the start is the one canProcessReplacing switches, as the flag table
    // in the next test shows.
    EXPECT_EQ(record->flags, 0x10);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);

    // Plain operations keep what the host set and answer it back.
    dispatch(record, effSetProgram, 0, 2);
    EXPECT_EQ(dispatch(record, effGetProgram), 2);
    // One opcode carries both settings, the block size in value and the sample rate in opt.
    dispatch(record, effSetBlockSizeAndSampleRate, 0, 128, nullptr, 48000.0f);
    EXPECT_EQ(effect->getBlockSize(), 128);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);

    char text[32];
    std::memset(text, '#', sizeof text);
    dispatch(record, effGetParamName, 0, 0, text);
    // The base class has no parameter names, but it must still write an empty text over the host's
    // old bytes.
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(dispatch(record, effCanDo, 0, 0, const_cast<char*>("sendVstMidiEvent")), 0);
    EXPECT_EQ(dispatch(record, effCanBeAutomated, 0), 1);
    EXPECT_EQ(dispatch(record, effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(record, effGetPlugCategory), 1);

    // Without its own processing the effect renders silence, never stale buffer contents.
    float left[8], right[8];
    // The buffers start at 1, so silence has to be written; an effect that left them alone would
    // fail the count of 8 + 8 zeros.
    std::fill_n(left, 8, 1.0f);
    std::fill_n(right, 8, 1.0f);
    float* outputs[2] = {left, right};
    // No inputs are passed at all, so the base class has to produce its silence without reading
    // them.
    record->processReplacing(record, nullptr, outputs, 8);
    EXPECT_EQ(std::count(left, left + 8, 0.0f) + std::count(right, right + 8, 0.0f), 16);

    EXPECT_EQ(dispatch(record, effClose), 1);
}

TEST(Vst2Effect, SettersShowInTheRecord) {
    AudioEffectX effect(nullptr, 16, 0);
    AEffect* record = effect.getAeffect();
    const struct {
        const char* name;
        void (AudioEffect::*set)(bool) noexcept;
        VstInt32 bit;
    } flags[] = {
        {"hasClip", &AudioEffect::hasClip, 0x2},
        {"hasVu", &AudioEffect::hasVu, 0x4},
        {"canMono", &AudioEffect::canMono, 0x8},
        {"canProcessReplacing", &AudioEffect::canProcessReplacing, 0x10},
        {"programsAreChunks", &AudioEffect::programsAreChunks, 0x20},
        {"isSynth", &AudioEffect::isSynth, 0x100},
        {"noTail", &AudioEffect::noTail, 0x200},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.name);
        // The whole flag word is compared each time, so a setter that also changed a neighbouring
        // bit would fail. Each flag is left on at the end of its turn, which means later rows run
        // with more bits set.
        const VstInt32 before = record->flags;
        (effect.*flag.set)(true);
        EXPECT_EQ(record->flags, before | flag.bit);
        (effect.*flag.set)(false);
        EXPECT_EQ(record->flags, before & ~flag.bit);
        (effect.*flag.set)(true);
    }

    // The loop left isSynth on, and that changes the category from the 1 of a plain effect to 2.
    EXPECT_EQ(dispatch(record, effGetPlugCategory), 2);

    AEffEditor editor(&effect);
    effect.setEditor(&editor);
    // The editor bit has no setter in the table above; it follows setEditor, on with an editor and
    // off with null.
    EXPECT_EQ(record->flags & 0x1, 0x1);
    EXPECT_EQ(effect.getEditor(), &editor);
    effect.setEditor(nullptr);
    EXPECT_EQ(record->flags & 0x1, 0);

    effect.setNumInputs(0);
    effect.setNumOutputs(6);
    effect.setUniqueID(0x41424344);
    effect.setInitialDelay(64);
    effect.setNumParams(5);
    effect.setNumPrograms(1);
    EXPECT_EQ(record->numInputs, 0);
    EXPECT_EQ(record->numOutputs, 6);
    EXPECT_EQ(record->uniqueID, 0x41424344);
    EXPECT_EQ(record->initialDelay, 64);
    EXPECT_EQ(record->numParams, 5);
    EXPECT_EQ(record->numPrograms, 1);
    // The dispatcher follows the new program count.
    dispatch(record, effSetProgram, 0, 1);
    // With one program left only number 0 is valid, so the request for 1 must be refused and the
    // current program stays 0.
    EXPECT_EQ(dispatch(record, effGetProgram), 0);
}

// ---------------------------------------------------------------------------------------------
// Calls to the host

struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

// Globals, because the callback is a plain function pointer and has no room for a test's own data.
std::vector<HostCall> hostCalls;
VstIntPtr hostAnswer = 0;

VstIntPtr fakeHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                   float opt) {
    hostCalls.push_back({effect, opcode, index, value, ptr, opt});
    return hostAnswer;
}

// One call from the effect to the host: how to make it, what the host must receive, what it
// answers, and what the caller must get back.
struct HostCallCase {
    const char* name;
    std::function<VstIntPtr(RecordingEffect&)> call;
    HostCall expected;  // effect left null: always the caller's record
    VstIntPtr hostAnswer;
    // Differs from hostAnswer where the effect's method returns nothing: for wantEvents the host
    // says 1, but the lambda can only give 0.
    VstIntPtr answer;
    std::string calls;  // operations the effect ran on itself
};

// The lambdas in the table capture nothing, so the objects they pass or expect live at namespace
// scope, where their addresses stay the same for the whole run.
VstTimeInfo hostTime{};
VstEvents outgoing{};
char hostCanDoText[] = "sendVstMidiEvent";

std::vector<HostCallCase> hostCallCases() {
    // The host returns its time record as an integer as wide as a pointer, so the expected answer
    // is the address in that form.
    const VstIntPtr time = reinterpret_cast<VstIntPtr>(&hostTime);
    return {
        {"getMasterVersion", [](RecordingEffect& e) { return e.getMasterVersion(); },
         {nullptr, 1, 0, 0, nullptr, 0}, 2400, 2400, ""},
        {"setParameterAutomated",
         [](RecordingEffect& e) {
             // This call has two effects: the effect sets its own parameter, seen in the log as
             // "setParameter 3 0.5;", and the host is told about it.
             e.setParameterAutomated(3, 0.5f);
             return 0;
         },
         {nullptr, 0, 3, 0, nullptr, 0.5f}, 0, 0, "setParameter 3 0.5;"},
        {"getTimeInfo",
         [](RecordingEffect& e) { return reinterpret_cast<VstIntPtr>(e.getTimeInfo(0xA00)); },
         {nullptr, 7, 0, 0xA00, nullptr, 0}, time, time, ""},
        {"wantEvents",
         [](RecordingEffect& e) {
             e.wantEvents(1);
             return 0;
         },
         {nullptr, 6, 0, 1, nullptr, 0}, 1, 0, ""},
        {"needIdle", [](RecordingEffect& e) { return VstIntPtr{e.needIdle()}; },
         {nullptr, 14, 0, 0, nullptr, 0}, 1, 1, ""},
        {"sendVstEventsToHost",
         [](RecordingEffect& e) { return VstIntPtr{e.sendVstEventsToHost(&outgoing)}; },
         {nullptr, 8, 0, 0, &outgoing, 0}, 1, 1, ""},
        {"ioChanged", [](RecordingEffect& e) { return VstIntPtr{e.ioChanged()}; },
         {nullptr, 13, 0, 0, nullptr, 0}, 1, 1, ""},
        {"sizeWindow", [](RecordingEffect& e) { return VstIntPtr{e.sizeWindow(640, 480)}; },
         {nullptr, 15, 640, 480, nullptr, 0}, 1, 1, ""},
        {"updateDisplay", [](RecordingEffect& e) { return VstIntPtr{e.updateDisplay()}; },
         {nullptr, 42, 0, 0, nullptr, 0}, 1, 1, ""},
        {"beginEdit", [](RecordingEffect& e) { return VstIntPtr{e.beginEdit(4)}; },
         {nullptr, 43, 4, 0, nullptr, 0}, 1, 1, ""},
        {"endEdit", [](RecordingEffect& e) { return VstIntPtr{e.endEdit(4)}; },
         {nullptr, 44, 4, 0, nullptr, 0}, 1, 1, ""},
        {"canHostDo", [](RecordingEffect& e) { return VstIntPtr{e.canHostDo(hostCanDoText)}; },
         {nullptr, 37, 0, 0, hostCanDoText, 0}, -1, -1, ""},
    };
}

TEST(Vst2HostCalls, ReachTheHostWithThePublishedOpcodesAndArguments) {
    std::string log;
    RecordingEffect effect(log, fakeHost);
    for (const HostCallCase& c : hostCallCases()) {
        SCOPED_TRACE(c.name);
        // Drops what earlier cases sent, so that the count of one below belongs to this case
        // alone.
        hostCalls.clear();
        log.clear();
        hostAnswer = c.hostAnswer;
        EXPECT_EQ(c.call(effect), c.answer);
        EXPECT_EQ(log, c.calls);
        // Exactly one call is expected. The assertion also ends the test before front() could be
        // used on an empty list.
        ASSERT_EQ(hostCalls.size(), 1u);
        const HostCall& call = hostCalls.front();
        // The record is compared here and not through the table, because the table is built
        // without knowing the effect.
        EXPECT_EQ(call.effect, effect.getAeffect());
        EXPECT_EQ(call.opcode, c.expected.opcode);
        EXPECT_EQ(call.index, c.expected.index);
        EXPECT_EQ(call.value, c.expected.value);
        EXPECT_EQ(call.ptr, c.expected.ptr);
        EXPECT_EQ(call.opt, c.expected.opt);
    }
}

TEST(Vst2HostCalls, AnswerZeroWithoutAHost) {
    std::string log;
    RecordingEffect effect(log);
    for (const HostCallCase& c : hostCallCases()) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The answers in the table do not apply now: even getMasterVersion, 2400 with the fake
        // host, must give 0.
        EXPECT_EQ(c.call(effect), 0);
        // What the effect does to itself must not depend on a host: setParameterAutomated still
        // sets the parameter.
        EXPECT_EQ(log, c.calls);
    }
}

}  // namespace
