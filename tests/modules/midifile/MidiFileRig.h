#pragma once
// A unit rig (at 48 kHz unless told otherwise) with a data folder of its own, where modules find the files a patch
// names and write their recordings.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/MessageSink.h"
#include "support/TempFolder.h"
#include "support/UnitRig.h"

class MidiFileRig : public UnitRig {
public:
    explicit MidiFileRig(float sampleRate = 48000.0f) : UnitRig(96, sampleRate), previousFolder_(Folder()) {
        ModuleRegistry::Current()->SetDataFolder(folder_.Path() + "/");
    }
    ~MidiFileRig() { ModuleRegistry::Current()->SetDataFolder(previousFolder_); }

    static std::string Folder() { return ModuleRegistry::Current()->DataFolder(); }
    /// Writes a file into the data folder.
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Folder() + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    /// The texts the units reported so far.
    std::vector<std::string> Reports() {
        app.ShowQueuedMessages();
        return shown_.texts;
    }

private:
    TempFolder folder_;
    std::string previousFolder_;
    CapturedMessages shown_;
};
