// The MIDI recorder: what arrives is written by the engine's file worker into a format 0 file
// at whole milliseconds on channel 1, in the data folder only; and while files play and record,
// the audio thread neither frees memory nor touches the file system.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "modules/midi/MidiFileBytes.h"
#include "modules/midi/StandardMidiFile.h"
#include "modules/midifile/MidiFileRig.h"
#include "modules/midifile/ug_midi_player.h"
#include "modules/midifile/ug_midi_recorder.h"
#include "support/CountedCalls.h"
#include "support/MidiProbes.h"

namespace {

/// A recorded event: tick (millisecond), status, data 1, data 2.
using Event = std::tuple<std::uint64_t, int, int, int>;

/// A recorder named `name` fed by a source the test writes into.
struct RecorderRig : MidiFileRig {
    explicit RecorderRig(const std::string& name, const std::function<void()>& beforeStart = {}) {
        source = &Add<MidiSource>(10);
        recorder = &dynamic_cast<ug_midi_recorder&>(PlaceType("MIDI Recorder", 5));
        ug_base::Connect(source->plug(0), recorder->plug(1));
        recorder->plug(0)->SetValueFromString(name);
        recorder->plug(2)->SetValueFromString("-1"); // as the type's default
        if (beforeStart) beforeStart();
        Start();
    }
    /// Sends a message at a sample of the next block and runs the block.
    void SendAndRun(std::uint32_t time, int status, int d1, int d2) {
        while (master.Now() + static_cast<std::uint32_t>(BlockLength()) <= time) master.Run(BlockLength());
        source->out.Write(time, UMidiMessage::Pack(status, d1, d2));
        source->plug(0)->TransmitState(master.Now(), ST_ONE_OFF);
        source->plug(0)->WakeReceivers();
        master.Run(BlockLength());
    }
    /// Stops the engine as the application does.
    void Close() { root->Close(); }

    MidiSource* source = nullptr;
    ug_midi_recorder* recorder = nullptr;
};

/// The events of a recorded file, read back through the file reader after checking the header
/// bytes the reader does not take (a time-code division).
std::vector<Event> ReadBack(std::vector<std::uint8_t> bytes) {
    const std::vector<std::uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xE7, 0x28, 'M', 'T', 'r', 'k'};
    EXPECT_GE(bytes.size(), header.size() + 4);
    if (bytes.size() < header.size() + 4) return {};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 18), header);
    bytes[12] = 0x03; // 1000 ticks a quarter: ticks stay milliseconds
    bytes[13] = 0xE8;
    const StandardMidiFile file(bytes);
    std::vector<Event> events;
    for (const MidiFileEvent& e : file.Merged()) {
        events.emplace_back(e.tick, e.status, e.IsChannelMessage() ? e.data[0] : e.metaType,
                            e.IsChannelMessage() ? e.data[1] : 0);
    }
    return events;
}

TEST(MidiRecorder, WritesWhatArrivesAtWholeMillisecondsOnChannelOne) {
    RecorderRig rig("take");
    rig.SendAndRun(480, 0x93, 60, 100);          // 10 ms
    rig.SendAndRun(500, 0xF8, 0, 0);             // system messages are not written
    rig.SendAndRun(4847, 0x93, 60, 0);           // 100.98 ms: a note-off, at 100
    rig.SendAndRun(4847 + 120000, 0xC5, 7, 0);   // 2.5 s later
    rig.SendAndRun(4847 + 120048, 0xE1, 0, 64);  // 1 ms later
    // The worker writes while the engine runs.
    const std::string path = MidiFileRig::Folder() + "take.mid";
    for (int i = 0; i < 200 && std::filesystem::file_size(path) <= 22; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(std::filesystem::file_size(path), 22u);
    rig.Close();
    EXPECT_EQ(ReadBack(MidiFileRig::Read(path)),
              (std::vector<Event>{{10, 0x90, 60, 100}, {100, 0x80, 60, 0}, {2600, 0xC0, 7, 0}, {2601, 0xE0, 0, 64},
                                  {2601, 0xFF, 0x2F, 0}}));
    EXPECT_TRUE(rig.Reports().empty());
}

TEST(MidiRecorder, WritesOnlyIntoTheDataFolder) {
    for (const char* name : {"../outside/take2", "/tmp/take2.mid", "folder\\take2"}) {
        RecorderRig rig(name);
        rig.SendAndRun(48, 0x90, 64, 1);
        rig.Close();
        EXPECT_EQ(ReadBack(MidiFileRig::Read(MidiFileRig::Folder() + "take2.mid")),
                  (std::vector<Event>{{1, 0x90, 64, 1}, {1, 0xFF, 0x2F, 0}}))
            << name;
        EXPECT_TRUE(rig.Reports().empty()) << name;
    }
}

TEST(MidiRecorder, AFileThatCannotBeMadeIsReportedAndStopsTheEngine) {
    RecorderRig rig("blocked", [] { std::filesystem::create_directory(MidiFileRig::Folder() + "blocked.mid"); });
    rig.SendAndRun(48, 0x90, 64, 1);
    EXPECT_FALSE(rig.master.Running());
    const std::vector<std::string> reports = rig.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("File open error : " + MidiFileRig::Folder() + "blocked.mid"), std::string::npos)
        << reports[0];
    rig.Close();
}

TEST(MidiFilesOnTheAudioThread, PlayingAndRecordingNeitherFreesNorTouchesFiles) {
    // A player loops a file of a note every 24 ticks into a recorder for thousands of blocks.
    MidiFileRig rig;
    rig.Put("steady.mid", MidiFileBytes(0, 1, 96)
                              .Chunk({0x00, 0x90, 0x3C, 0x64, 0x18, 0x80, 0x3C, 0x00, 0x18, 0x90, 0x3E, 0x64, 0x18,
                                      0x80, 0x3E, 0x00, 0x18, 0xFF, 0x2F, 0x00})
                              .Bytes());
    auto& player = dynamic_cast<ug_midi_player&>(rig.PlaceType("MIDI Player", 10));
    auto& recorder = dynamic_cast<ug_midi_recorder&>(rig.PlaceType("MIDI Recorder", 5));
    ug_base::Connect(player.plug(ug_midi_player::kMidiOut), recorder.plug(1));
    player.plug(ug_midi_player::kFileName)->SetValueFromString("steady");
    player.plug(ug_midi_player::kTempo)->SetValueFromString("12");
    player.plug(ug_midi_player::kLoop)->SetValueFromString("1");
    recorder.plug(0)->SetValueFromString("steady-take");
    recorder.plug(2)->SetValueFromString("-1");
    rig.Start();
    rig.RunBlocks(10);

    const long allocations = counted::allocations, frees = counted::frees, fileCalls = counted::fileCalls;
    counted::counting = true;
    rig.RunBlocks(5000); // 10 s: 80 messages
    counted::counting = false;
    EXPECT_EQ(counted::allocations - allocations, 0);
    EXPECT_EQ(counted::frees - frees, 0);
    if (counted::FileCallsCounted()) {
        EXPECT_EQ(counted::fileCalls - fileCalls, 0);
    }
    rig.root->Close();

    const std::vector<Event> recorded = ReadBack(MidiFileRig::Read(MidiFileRig::Folder() + "steady-take.mid"));
    EXPECT_GE(recorded.size(), 80u);
    EXPECT_EQ(recorder.Dropped(), 0u);
}

TEST(MidiFilesOnTheAudioThread, TheCounterSeesFileCalls) {
    if (!counted::FileCallsCounted()) GTEST_SKIP() << "the sanitizers wrap the file functions themselves";
    TempFolder folder;
    const long before = counted::fileCalls;
    counted::counting = true;
    std::FILE* file = std::fopen(folder.File("counted").c_str(), "wb");
    std::fputc('x', file);
    std::fclose(file);
    counted::counting = false;
    EXPECT_GE(counted::fileCalls - before, 2) << "the open and the close at least";
}

} // namespace
