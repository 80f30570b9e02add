// A module library for the external-module tests. It records, as words in a log, every call the
// engine makes into it, and misbehaves in the ways a test asks for (ProbeReset's mode). The test
// loads the same file, so it shares the log and the mode with the engine's copy.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel/module.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum Mode : int {
    kOldStyle = 1,    // opcode 9 leaves the identifier null
    kWrongMagic = 2,  // main answers a record with a magic of 0
    kNoInstance = 4,  // main answers null
    kHostile = 8,     // unterminated texts, callbacks with bad plug indices, a bad direction
    kEndless = 16,    // describes plugs without end
    kPastState = 32,  // sets its output's state in the past, then now
};

int mode = 0;
int mainCalls = 0;
std::string log;
char unterminated[1200]; // filled with 'x', never terminated inside

void Log(const std::string& word) { log += (log.empty() ? "" : " ") + word; }

struct Probe {
    QvpModuleInstance instance{};
    QvpHostCallback host = nullptr;
    float* in = nullptr;
    float* out = nullptr;
    char* text = nullptr;
    float value = 0.0f;
    bool pastStateSent = false;
};

std::vector<Probe*> probes; // freed when the library is unloaded

struct FreeProbes {
    ~FreeProbes() {
        for (Probe* probe : probes) delete probe;
    }
} freeProbes;

intptr_t Call(Probe& self, int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
    return self.host(&self.instance, opcode, index, value, ptr, 0.0f);
}

void* TimeArgument(std::uint32_t time) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(time)); }

intptr_t Describe(Probe& self, intptr_t index, QvpPlugProperties& plug) {
    if (mode & kEndless) {
        plug.member = &self.value;
        plug.direction = QVP_DR_IN;
        plug.datatype = QVP_DT_FLOAT;
        plug.name = "Again";
        return 1;
    }
    switch (index) {
    case 0:
        plug = {&self.in, QVP_DR_IN, QVP_DT_AUDIO, "In", "0", "", 0, 0};
        return 1;
    case 1:
        plug = {&self.out, QVP_DR_OUT, QVP_DT_AUDIO, "Out", "0", "", 0, 0};
        return 1;
    case 2:
        plug = {&self.text, QVP_DR_IN, QVP_DT_TEXT, (mode & kHostile) ? unterminated : "Text", "", "", 0, 0};
        return 1;
    case 3:
        plug = {nullptr, (mode & kHostile) ? 9 : QVP_DR_IN, QVP_DT_MIDI, "MIDI In", "", "", 0, 0};
        return 1;
    case 4:
        plug = {&self.value, QVP_DR_IN, QVP_DT_FLOAT, "Value", "0", "", 0, 0};
        return 1;
    default:
        return 0;
    }
}

void Start(Probe& self) {
    const std::string longText(1200, 'a');
    Call(self, QVP_HOST_SET_TEXT, 2, reinterpret_cast<intptr_t>(longText.c_str()));
    Log("text:" + std::to_string(self.text ? std::strlen(self.text) : 0));
    if (mode & kHostile) {
        intptr_t answers = 0;
        QvpModuleInstance* nothing = nullptr;
        answers += Call(self, QVP_HOST_SET_STATE, 99, QVP_ST_RUN, TimeArgument(0));
        answers += Call(self, QVP_HOST_SET_STATE, 1, 77, TimeArgument(0)); // no such state
        answers += Call(self, QVP_HOST_IS_CONNECTED, -1);
        answers += Call(self, QVP_HOST_SET_TEXT, 99, reinterpret_cast<intptr_t>("x"));
        answers += Call(self, QVP_HOST_SET_TEXT, 0, reinterpret_cast<intptr_t>("x")); // an audio plug
        answers += Call(self, QVP_HOST_SEND_MIDI, 99, 0x90, TimeArgument(0));
        answers += Call(self, QVP_HOST_GET_BUFFER, 99);
        answers += Call(self, QVP_HOST_GET_BUFFER, -5);
        answers += Call(self, QVP_HOST_GET_MASTER); // no place for the answer
        answers += self.host(nullptr, QVP_HOST_GET_CLOCK, 0, 0, nullptr, 0.0f);
        answers += self.host(&self.instance, 12345, 0, 0, &nothing, 0.0f);
        Log("bad:" + std::to_string(answers));
        // A text without a terminator, where a text is due.
        Call(self, QVP_HOST_SET_TEXT, 2, reinterpret_cast<intptr_t>(unterminated));
        Log("cut:" + std::to_string(self.text ? strnlen(self.text, sizeof unterminated) : 0));
    }
}

intptr_t Dispatch(QvpModuleInstance* instance, int32_t opcode, intptr_t index, intptr_t value, void* ptr, float opt) {
    Probe& self = *reinterpret_cast<Probe*>(instance->libraryData[0]);
    switch (opcode) {
    case QVP_OP_GET_MODULE_INFO: {
        Log("op9");
        if (mode & kOldStyle) return 0;
        auto& info = *static_cast<QvpModuleInfo*>(ptr);
        info.name = "Probe";
        info.identifier = "QvTestProbe";
        info.description = "Records what it is told.";
        info.flags = 0x2000 | 0x0100; // sorts early; the second bit is the engine's, not ours
        return 1;
    }
    case QVP_OP_GET_NAME:
    case QVP_OP_GET_IDENTIFIER: {
        Log(opcode == QVP_OP_GET_NAME ? "op5" : "op4");
        auto* buffer = static_cast<char*>(ptr);
        if (mode & kHostile) {
            std::memset(buffer, 'y', QVP_TEXT_BUFFER_SIZE);
        } else {
            std::strcpy(buffer, opcode == QVP_OP_GET_NAME ? "Probe Old" : "QvTestProbeOld");
        }
        return 0;
    }
    case QVP_OP_DESCRIBE_PLUG:
        return Describe(self, index, *static_cast<QvpPlugProperties*>(ptr));
    case QVP_OP_SET_SAMPLE_RATE:
        Log("op2:" + std::to_string(static_cast<int>(opt)));
        return 0;
    case QVP_OP_SET_BLOCK_SIZE:
        Log("op3:" + std::to_string(value));
        return 0;
    case QVP_OP_START:
        Log("op0:" + std::to_string(value));
        Start(self);
        return 0;
    case QVP_OP_CLOSE:
        Log("op1:" + std::string(self.text == nullptr ? "withdrawn" : "kept"));
        return 0;
    case QVP_OP_EVENT: {
        const auto& event = *static_cast<const QvpEvent*>(ptr);
        Log("ev:" + std::to_string(event.type) + "@" + std::to_string(event.time) + ":" + std::to_string(event.parm1) +
            ":" + std::to_string(event.extra));
        return 0;
    }
    case QVP_OP_WOKEN:
        Log("op8");
        return 0;
    case QVP_OP_CAN_SLEEP:
        return 0;
    default:
        return 0;
    }
}

void SubProcess(QvpModuleInstance* instance, int32_t offset, int32_t count) {
    Probe& self = *reinterpret_cast<Probe*>(instance->libraryData[0]);
    Log("sub:" + std::to_string(offset) + "+" + std::to_string(count));
    if ((mode & kPastState) && !self.pastStateSent) {
        self.pastStateSent = true;
        const auto clock = static_cast<std::uint32_t>(Call(self, QVP_HOST_GET_CLOCK));
        Call(self, QVP_HOST_SET_STATE, 1, QVP_ST_RUN, TimeArgument(clock - 1));
        Log("past");
    }
    for (int32_t i = offset; i < offset + count; ++i) self.out[i] = self.in[i];
}

} // namespace

PROBE_EXPORT void ProbeReset(int newMode) {
    mode = newMode;
    mainCalls = 0;
    log.clear();
    std::memset(unterminated, 'x', sizeof unterminated);
}

PROBE_EXPORT const char* ProbeLog() { return log.c_str(); }

PROBE_EXPORT int ProbeMainCalls() { return mainCalls; }

extern "C" {
QVP_ENTRY(ProbeMain);
}

QvpModuleInstance* ProbeMain(QvpHostCallback hostCallback) {
    ++mainCalls;
    Log("main");
    if (mode & kNoInstance) return nullptr;
    auto* probe = probes.emplace_back(new Probe);
    probe->instance.magic = (mode & kWrongMagic) ? 0 : QVP_MAGIC_OLD;
    probe->instance.dispatcher = &Dispatch;
    probe->instance.subProcess = &SubProcess;
    probe->instance.libraryData[0] = reinterpret_cast<intptr_t>(probe);
    probe->host = hostCallback;
    return &probe->instance;
}
