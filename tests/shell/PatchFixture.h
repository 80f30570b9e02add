#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/registry/Module_Info.h"
#include "shell/CQuorvelDocVST.h"

/// Builds small patch documents in memory for the shell tests: a root container holding one
/// patch container with the pins and settings a test asks for.
struct PatchFixture {
    int audioInputs = 2;
    int audioOutputs = 2;
    bool midiInput = false;
    bool midiOutput = false;
    /// Adds an unconnected auto-duplicate spare of each audio direction, as a real container has.
    bool spares = true;
    bool patchSelect = false;
    std::string pluginId;
    int optionFlags = 0;
    bool canMono = true;
    int programCount = 16;
    int panelWidth = 300;
    int panelHeight = 200;
    std::string title = "Test Patch";
    std::string outputName = "Out";

    /// The document; the fixture owns the module types it refers to and must outlive it.
    std::unique_ptr<CQuorvelDocVST> Build();

private:
    Module_Info& NewType(const std::string& name);
    std::vector<std::unique_ptr<Module_Info>> types_;
};
