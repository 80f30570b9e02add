#pragma once
// The small VST 2 plug-ins built beside the tests (tests/hosts/test_vst_plugin.cpp), as tests
// that host them reach them.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "hosts/TestVstPluginLog.h"

/// The library of test plug-in `kind` ("Echo", "Editor", ...).
inline std::string TestVstPlugin(const std::string& kind) { return std::string(QV_TEST_VST_DIR) + "/" + kind + ".so"; }

/// A function the loaded test plug-in at `path` exports.
template <typename Proc>
Proc TestVstPluginProc(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) throw std::runtime_error("the plug-in is not loaded");
    auto proc = reinterpret_cast<Proc>(dlsym(handle, name));
    dlclose(handle);
    return proc;
}

/// The record of calls kept by the loaded test plug-in at `path`.
inline TestVstPluginLog& TestVstPluginLogOf(const std::string& path) {
    return *TestVstPluginProc<TestVstPluginLogProc>(path, "QvTestPluginLog")();
}
