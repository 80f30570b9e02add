#pragma once
#include <vector>

#include "platform/vst2/Vst2.h"

/// A host callback for tests that build a plug-in in-process: it answers like a VST 2.4 host and
/// records every call the plug-in makes.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
};

class HostRecorder {
public:
    HostRecorder() { current = this; }
    ~HostRecorder() { current = nullptr; }

    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float) {
        if (current != nullptr) current->calls.push_back({opcode, index, value});
        return opcode == audioMasterVersion ? 2400 : 0;
    }

    int Count(VstInt32 opcode) const {
        int n = 0;
        for (const auto& call : calls) n += call.opcode == opcode ? 1 : 0;
        return n;
    }

    std::vector<HostCall> calls;

private:
    static inline HostRecorder* current = nullptr;
};
