// A stand-in plug-in library that records how a host drives a real one. Put it where the host
// looks for plug-ins, point QV_CALL_LOG_TARGET at the real library and QV_CALL_LOG at a file:
// every dispatcher, process and parameter call is written there with its instance, thread and
// arguments before it is passed on, so a host's call order can be read after a crash
// (QV_CALL_LOG_ALL=1 writes every audio block too, not only changes of block size).
//
//   built as BUILD_DIR/tests/CallLog.so (target QvCallLog)
//
// Only the record's function pointers are replaced; the real plug-in keeps its own record, so
// its calls back into the host go unchanged.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/vst2/Vst2.h"

namespace {

// Sits between a host and a plug-in by swapping five function pointers in the AEffect that the
// real library returns. VSTPluginMain opens the log and the target library on first use, creates
// the instance, saves its pointers in a map keyed by the AEffect address, then installs the
// wrappers. Each wrapper looks its instance up in that map and forwards the call with its
// arguments unchanged. One mutex guards the map and is released before a wrapper forwards. Closing
// an instance removes its entry, so its wrappers must not be called after that.
struct Originals {
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectProcessProc processReplacing;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    // -1 matches no real block size, so an instance's first block counts as a change and is
    // written.
    int lastFrames = -1;
    long processCalls = 0;
};

std::mutex mutex;
std::unordered_map<AEffect*, Originals> originals;
FILE* out = nullptr;

// Does nothing while no log is open, so calls are still forwarded when the file could not be
// opened.
void Log(const char* format, ...) {
    if (out == nullptr) return;
    std::va_list args;
    va_start(args, format);
    std::fprintf(out, "[tid %ld] ", static_cast<long>(syscall(SYS_gettid)));
    std::vfprintf(out, format, args);
    std::fputc('\n', out);
    // Flushing line by line hands each one to the system before the real call starts, so a crash
    // inside that call does not lose it.
    std::fflush(out);
    va_end(args);
}

// Returns a copy so that the pointers can be used after the lock is gone. Holding this
// non-recursive mutex across a real call would deadlock if that call led back into a wrapper on
// the same thread. An unregistered instance makes at() throw std::out_of_range.
Originals Find(AEffect* effect) {
    std::lock_guard lock(mutex);
    return originals.at(effect);
}

const char* OpcodeName(VstInt32 opcode) {
    switch (opcode) {
    case 0: return "Open";
    case 1: return "Close";
    case 2: return "SetProgram";
    case 3: return "GetProgram";
    case 5: return "GetProgramName";
    case 6: return "GetParamLabel";
    case 7: return "GetParamDisplay";
    case 8: return "GetParamName";
    case 10: return "SetSampleRate";
    case 11: return "SetBlockSize";
    case 12: return "MainsChanged";
    case 13: return "EditGetRect";
    case 14: return "EditOpen";
    case 15: return "EditClose";
    case 19: return "EditIdle";
    case 23: return "GetChunk";
    case 24: return "SetChunk";
    case 25: return "ProcessEvents";
    case 26: return "CanBeAutomated";
    case 29: return "GetProgramNameIndexed";
    case 33: return "GetInputProperties";
    case 34: return "GetOutputProperties";
    case 35: return "GetPlugCategory";
    case 43: return "SetBlockSizeAndSampleRate";
    case 44: return "SetBypass";
    case 45: return "GetEffectName";
    case 47: return "GetVendorString";
    case 48: return "GetProductString";
    case 49: return "GetVendorVersion";
    case 51: return "CanDo";
    case 52: return "GetTailSize";
    case 53: return "Idle";
    case 56: return "GetParameterProperties";
    case 58: return "GetVstVersion";
    case 67: return "BeginSetProgram";
    case 68: return "EndSetProgram";
    case 71: return "StartProcess";
    case 72: return "StopProcess";
    default: return "?";
    }
}

VstIntPtr Dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // Taken before the call because closing may free the AEffect; from then on its address is only
    // printed and used as the map key.
    const Originals real = Find(effect);
    if (opcode == 25 && ptr != nullptr) {
        const auto* events = static_cast<const VstEvents*>(ptr);
        Log("%p ProcessEvents events=%p n=%d", static_cast<void*>(effect), ptr, events->numEvents);
        for (int i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = events->events[i];
            // Null entries and events of other types get no line of their own, though n above
            // still counts them.
            if (event && event->type == kVstMidiType) {
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
                // The mask undoes sign extension: a status byte 0x90 held in a signed char would
                // otherwise print as ffffff90.
                Log("%p   midi %p delta=%d %02x %02x %02x", static_cast<void*>(effect), static_cast<const void*>(event),
                    midi->deltaFrames, midi->midiData[0] & 0xFF, midi->midiData[1] & 0xFF, midi->midiData[2] & 0xFF);
            }
        }
    } else if (opcode == 51 && ptr != nullptr) {
        Log("%p CanDo \"%s\"", static_cast<void*>(effect), static_cast<const char*>(ptr));
    } else if (opcode != 53 && opcode != 19) {
        Log("%p %s(%d) index=%d value=%ld ptr=%p opt=%g", static_cast<void*>(effect), OpcodeName(opcode), opcode, index,
            static_cast<long>(value), ptr, static_cast<double>(opt));
    }
    const VstIntPtr result = real.dispatcher(effect, opcode, index, value, ptr, opt);
    if (opcode == 1) {
        Log("%p closed", static_cast<void*>(effect));
        std::lock_guard lock(mutex);
        originals.erase(effect);
    } else if (opcode == 23) {
        Log("%p GetChunk -> %ld bytes", static_cast<void*>(effect), static_cast<long>(result));
    }
    return result;
}

// Takes the lock itself and drops it on return, so the callers can go on to Find, which locks the
// same mutex.
void LogProcess(AEffect* effect, const char* kind, float** inputs, float** outputs, VstInt32 frames) {
    std::lock_guard lock(mutex);
    Originals& entry = originals.at(effect);
    // Every block size change is written, and every thousandth block; a steady stream of equal
    // blocks is only counted unless QV_CALL_LOG_ALL is set.
    static const bool all = std::getenv("QV_CALL_LOG_ALL") != nullptr;
    ++entry.processCalls;
    // With steady blocks of 64 frames, calls 1, 1000, 2000 and so on are written; a switch to 32
    // frames at call 1500 is written too.
    if (all || frames != entry.lastFrames || entry.processCalls % 1000 == 0) {
        Log("%p %s frames=%d (call %ld) in=%p out=%p", static_cast<void*>(effect), kind, frames, entry.processCalls,
            static_cast<void*>(inputs), static_cast<void*>(outputs));
        entry.lastFrames = frames;
    }
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    LogProcess(effect, "processReplacing", inputs, outputs, frames);
    Find(effect).processReplacing(effect, inputs, outputs, frames);
}

void Process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    LogProcess(effect, "process", inputs, outputs, frames);
    Find(effect).process(effect, inputs, outputs, frames);
}

void SetParameter(AEffect* effect, VstInt32 index, float value) {
    Log("%p setParameter %d %g", static_cast<void*>(effect), index, static_cast<double>(value));
    Find(effect).setParameter(effect, index, value);
}

float GetParameter(AEffect* effect, VstInt32 index) { return Find(effect).getParameter(effect, index); }

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback callback) {
    static void* library = nullptr;
    {
        std::lock_guard lock(mutex);
        if (out == nullptr) {
            const char* path = std::getenv("QV_CALL_LOG");
            out = std::fopen(path ? path : "/tmp/vst_call_log.txt", "a");
        }
        if (library == nullptr) {
            const char* target = std::getenv("QV_CALL_LOG_TARGET");
            // RTLD_LOCAL keeps the target's symbols, among them its own VSTPluginMain, out of the
            // global scope. The handle is kept for later instances, and a failed load is tried
            // again on the next call.
            library = target ? dlopen(target, RTLD_NOW | RTLD_LOCAL) : nullptr;
        }
    }
    Log("pid %d VSTPluginMain", static_cast<int>(getpid()));
    if (library == nullptr) {
        Log("no target library: %s", dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(callback) : nullptr;
    Log("created %p", static_cast<void*>(effect));
    if (effect == nullptr) return nullptr;
    {
        std::lock_guard lock(mutex);
        // Must come before the pointers below are replaced: they are the only copy of the real
        // addresses, and a wrapper needs the entry to forward anything.
        originals[effect] = Originals{effect->dispatcher, effect->process, effect->processReplacing, effect->setParameter,
                                      effect->getParameter};
    }
    effect->dispatcher = Dispatcher;
    effect->process = Process;
    effect->processReplacing = ProcessReplacing;
    effect->setParameter = SetParameter;
    effect->getParameter = GetParameter;
    return effect;
}

// The asm label exports this function under the symbol main, an entry name older hosts look up,
// without declaring a C++ function called main.
extern "C" __attribute__((visibility("default"))) AEffect* PluginMain(audioMasterCallback callback) __asm__("main");
extern "C" AEffect* PluginMain(audioMasterCallback callback) { return VSTPluginMain(callback); }
