// The plug-in's only exported functions. Linux hosts look for "VSTPluginMain" first and fall
// back to "main"; both create one plug-in instance per call.
#include <new>

#include "shell/QvVst.h"

namespace {

AEffect* CreatePlugin(audioMasterCallback callback) noexcept {
    if (callback == nullptr || callback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    try {
        bool failed = false;
        auto* plugin = new QvVst(callback, failed);
        if (failed) {
            delete plugin;
            return nullptr;
        }
        return plugin->getAeffect();
    } catch (...) {
        // Nothing may propagate into the host; a plug-in that cannot be built is simply absent.
        return nullptr;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback callback) {
    return CreatePlugin(callback);
}

// C++ reserves the name `main` for the program entry, so the symbol is named through the
// assembler instead of the declaration.
__attribute__((visibility("default"))) AEffect* PluginMain(audioMasterCallback callback) __asm__("main");
AEffect* PluginMain(audioMasterCallback callback) { return CreatePlugin(callback); }

}
