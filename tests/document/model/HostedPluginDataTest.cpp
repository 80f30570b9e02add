// The stored state of a hosted plug-in module whose library is not loaded: kept as read, in
// every stored layout, and written back unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/model/HostedPluginDocument.h"
#include "document/model/ModuleBodyBytes.h"

namespace {

constexpr int32_t kController7 = 7 * 65536;  // MIDI controller 7, NRPN 0
constexpr int32_t kUnassigned = -65536;      // controller -1, NRPN 0

/// A plug-in that keeps two parameters per program, in three programs.
HostedPluginState ParameterState() {
    HostedPluginState state;
    state.parameterCount = 2;
    state.currentProgram = 2;
    state.programs = {{"Init", {0.25f, 1.0f}}, {"Bass", {0.5f, 0.0f}}, {"", {0.125f, 0.75f}}};
    state.parameterAssignments = {kController7, kUnassigned, 0, 3 * 65536 + 0x1234};
    return state;
}

/// A plug-in that keeps its state in a bank chunk.
HostedPluginState ChunkState() {
    HostedPluginState state;
    state.chunkFlag = 1;
    state.parameterCount = 40;
    state.currentProgram = 1;
    state.bankChunk = {1, 2, 3, 0, 255, 7};
    state.programs = {{"One", {}}, {"Two", {}}};
    return state;
}

TEST(HostedPluginData, CurrentFormRoundTripsByteForByte) {
    for (const HostedPluginState& state : {HostedPluginState{}, ParameterState(), ChunkState()}) {
        Ctl_VST_Plugin stored;
        stored.pluginFileName = "Synth.dll";
        stored.pluginUniqueId = 0x41424344;
        stored.state = state;
        const Bytes bytes = StoreBody(stored);

        Ctl_VST_Plugin loaded;
        EXPECT_EQ(LoadBody(loaded, bytes, Archive::CurrentFileVersion), 0u);
        EXPECT_EQ(loaded.pluginFileName, "Synth.dll");
        EXPECT_EQ(loaded.pluginUniqueId, 0x41424344);
        EXPECT_EQ(loaded.state, state);
        EXPECT_EQ(StoreBody(loaded), bytes);
    }
}

/// Writes a module in an old layout: the fields of `state`, with per-program chunks before
/// version 39 and the assignments from version 42.
Bytes OldFile(int v, const std::string& fileName, const HostedPluginState& state,
              const std::vector<std::vector<uint8_t>>& programChunks = {}) {
    ModuleBodyBytes body(v);
    body.ModuleBody();
    if (v < 50) {
        body.Int(2).Int(11).Int(12).Raw(std::string(16, 'r'));
        if (v >= 46) body.Int(13).Int(14);
    }
    body.String(fileName);
    if (v >= 55) body.Int(0x51);
    body.Int(state.chunkFlag).Int(state.parameterCount).Int(static_cast<int32_t>(state.programs.size()));
    body.Int(state.currentProgram);
    const auto chunk = [&](const std::vector<uint8_t>& bytes) {
        body.Int(static_cast<int32_t>(bytes.size())).Raw(std::string(bytes.begin(), bytes.end()));
    };
    if (state.chunkFlag == 1 && v >= 39) chunk(state.bankChunk);
    for (std::size_t i = 0; i < state.programs.size(); ++i) {
        body.String(state.programs[i].name);
        if (state.chunkFlag == 1 && v < 39) chunk(programChunks[i]);
        for (float value : state.programs[i].values) body.Float(value);
    }
    if (v >= 42) {
        body.Int(static_cast<int32_t>(state.parameterAssignments.size()));
        for (int32_t assignment : state.parameterAssignments) body.Int(assignment);
    }
    return body.bytes();
}

/// What a module read from an old file holds is stored in today's form and reads back the same.
void ExpectKeptThroughStore(Ctl_VST_Plugin& read) {
    const Bytes bytes = StoreBody(read);
    Ctl_VST_Plugin again;
    ASSERT_EQ(LoadBody(again, bytes, Archive::CurrentFileVersion), 0u);
    EXPECT_EQ(again.pluginFileName, read.pluginFileName);
    EXPECT_EQ(again.pluginUniqueId, read.pluginUniqueId);
    EXPECT_EQ(again.state, read.state);
}

TEST(HostedPluginData, OlderLayoutsLoseNothing) {
    struct Case {
        int version;
        bool assignmentsKept;
    };
    for (const Case c : {Case{41, false}, Case{45, false}, Case{49, false}, Case{54, false}, Case{55, false},
                         Case{63, false}, Case{64, true}}) {
        SCOPED_TRACE(c.version);
        for (const HostedPluginState& state : {ParameterState(), ChunkState()}) {
            Ctl_VST_Plugin plugin;
            const Bytes bytes = OldFile(c.version, "C:\\Plugins\\Synth.dll", state);
            ASSERT_EQ(LoadBody(plugin, bytes, c.version), 0u);
            EXPECT_EQ(plugin.pluginFileName, c.version >= 55 ? "C:\\Plugins\\Synth.dll" : "Synth.dll");
            EXPECT_EQ(plugin.pluginUniqueId, c.version >= 55 ? 0x51 : 0);
            HostedPluginState expected = state;
            if (!c.assignmentsKept) expected.parameterAssignments.clear();
            EXPECT_EQ(plugin.state, expected);
            ExpectKeptThroughStore(plugin);
        }
    }
}

/// Before version 39 each program carried a chunk that the plug-in took as its whole bank, so
/// the last one is the state it ends with.
TEST(HostedPluginData, ChunkPerProgramBecomesTheBankChunk) {
    HostedPluginState state = ChunkState();
    state.bankChunk.clear();
    Ctl_VST_Plugin plugin;
    const Bytes bytes = OldFile(38, "Synth.dll", state, {{9, 9}, {4, 5, 6}});
    ASSERT_EQ(LoadBody(plugin, bytes, 38), 0u);
    state.bankChunk = {4, 5, 6};
    EXPECT_EQ(plugin.state, state);
    ExpectKeptThroughStore(plugin);
}

TEST(HostedPluginData, HostileCountsAreRefused) {
    const int v = Archive::CurrentFileVersion;
    const auto file = [&](int32_t chunkFlag, int32_t parameters, int32_t programs, int32_t chunkSize,
                          int32_t assignments) {
        ModuleBodyBytes body(v);
        body.ModuleBody().String("Synth.dll").Int(1).Int(chunkFlag).Int(parameters).Int(programs).Int(0);
        if (chunkFlag == 1) body.Int(chunkSize).Raw("abcd");
        body.String("P");
        if (chunkFlag != 1) body.Float(0.5f);
        body.Int(assignments).Int(kController7);
        return body.bytes();
    };
    // The well-formed file reads; each hostile count in it is refused.
    Ctl_VST_Plugin fine;
    ASSERT_EQ(LoadBody(fine, file(1, 1, 1, 4, 1), v), 0u);
    ASSERT_EQ(LoadBody(fine, file(0, 1, 1, 0, 1), v), 0u);
    // The refusal comes from the count itself, before anything is read or sized by it.
    struct Case {
        Bytes bytes;
        std::string needed;
    };
    const Case cases[] = {
        {file(1, 1, INT32_MIN, 4, 1), "needed 2147483648 bytes"},   // programs
        {file(1, 1, 1000, 4, 1), "needed 1000 bytes"},
        {file(1, 1, 1, INT32_MIN, 1), "needed 2147483648 bytes"},   // bank chunk
        {file(1, 1, 1, -1, 1), "needed 4294967295 bytes"},
        {file(1, 1, 1, 5000, 1), "needed 5000 bytes"},
        {file(0, INT32_MIN, 1, 0, 1), "needed 8589934592 bytes"},   // parameter values
        {file(0, 1000, 1, 0, 1), "needed 4000 bytes"},
        {file(0, 1, 1, 0, INT32_MIN), "needed 8589934592 bytes"},   // assignments
        {file(0, 1, 1, 0, 2), "needed 8 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        Ctl_VST_Plugin plugin;
        try {
            LoadBody(plugin, c.bytes, v);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.code(), ArchiveError::EndOfFile);
            EXPECT_NE(std::string(e.what()).find(c.needed), std::string::npos) << e.what();
        }
    }
}

}  // namespace
