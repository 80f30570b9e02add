/*
 * Turns the fixture's settings into a document: Build first collects the pin descriptions of the
 * patch type, then initialises the patch container from them and moves it under a root container.
 * NewType makes the module types, which stay in the fixture while the modules refer to them. A
 * second Build adds new types and leaves those of earlier documents in place.
 */
#include "shell/PatchFixture.h"

#include "document/model/CContainer.h"

Module_Info& PatchFixture::NewType(const std::string& name) {
    // Each type has its own allocation, so growing the vector moves only the pointers: patchType
    // in Build stays valid while later calls add the other types.
    types_.push_back(std::make_unique<Module_Info>());
    types_.back()->name = name;
    return *types_.back();
}

std::unique_ptr<CQuorvelDocVST> PatchFixture::Build() {
    Module_Info& patchType = NewType("Container");
    const auto addPlug = [&](int direction, int dataType, const std::string& name, int flags) {
        patchType.plugDescriptions.push_back({dataType, direction, "", name, "0", "", flags});
    };
    for (int i = 0; i < audioInputs; ++i) addPlug(DR_IN, DT_AUDIO, "In " + std::to_string(i + 1), 0);
    for (int i = 0; i < audioOutputs; ++i) addPlug(DR_OUT, DT_AUDIO, outputName + " " + std::to_string(i + 1), 0);
    if (spares) {
        addPlug(DR_IN, DT_AUDIO, "Spare In", IO_AUTODUPLICATE);
        addPlug(DR_OUT, DT_AUDIO, "Spare Out", IO_AUTODUPLICATE);
    }
    if (midiInput) addPlug(DR_IN, DT_MIDI, "MIDI In", 0);
    if (midiOutput) addPlug(DR_OUT, DT_MIDI, "MIDI Out", 0);

    auto patch = std::make_unique<CContainer>();
    patch->InitNew(patchType);
    patch->title = title;
    if (patchSelect) {
        auto selector = std::make_unique<CUG>();
        selector->InitNew(NewType("Patch Select"));
        patch->AddChild(std::move(selector));
    }

    auto document = std::make_unique<CQuorvelDocVST>();
    document->root = std::make_unique<CContainer>();
    document->root->InitNew(NewType("Container"));
    document->root->AddChild(std::move(patch));
    document->pluginId = pluginId;
    document->optionFlags = optionFlags;
    document->canMono = canMono;
    document->programCount = programCount;
    document->panelWidth = panelWidth;
    document->panelHeight = panelHeight;
    document->vendorName = "Test Vendor";
    document->productName = "Test Product";
    return document;
}
