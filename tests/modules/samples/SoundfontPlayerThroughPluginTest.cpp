// The "Soundfont Player" played through the plug-in as a host plays it: tiny banks written by
// the test show the envelope, the hard release, the channels and the level; Debian's General
// MIDI bank shows that real presets sound at the pitch of their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/CControl.h"
#include "document/soundfont/CSoundfontBank.h"
#include "modules/samples/ug_sample_player2.h"
#include "platform/os/Files.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"
#include "support/SoundfontWriter.h"
#include "support/TempFolder.h"

namespace samples_test {
namespace {

using Writer = SoundfontWriter;

constexpr float kRate = 44100.0f;
constexpr std::uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kProgram = 0xC0;
// SoundFont generator numbers. The envelope times are in timecents, where 0 is one second and each
// 1200 doubles it. Sustain is an attenuation in tenths of a decibel, so 0 holds full level and
// 1000 is 100 dB down.
constexpr int kAttack = 34, kDecay = 36, kSustain = 37, kRelease = 38, kSampleModes = 54, kVelocityRange = 44,
              kSampleId = 53;
constexpr const char* kDebianBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

/// MIDI -> "Soundfont Player" -> the plug-in's first two outputs.
struct PlayerPatch {
    explicit PlayerPatch(const std::string& bankPath, int polyphony = 4) {
        CUG& io = *patch.Patch().IoModule();
        CUG& player = patch.Add("Soundfont Player", "Player");
        // The order of the connections matters: the left output is joined before the right, which
        // makes left Output(0) and right Output(1) in the tests.
        SpareOf(io).Connect(*player.FindPlug("MIDI In"));
        player.FindPlug("Left Out")->Connect(SpareOf(io));
        player.FindPlug("Right Out")->Connect(SpareOf(io));
        dynamic_cast<CControl&>(player).SetProgramValueText(-1, bankPath);
        // More than one voice is needed where a fading note overlaps its successor.
        patch.Set(patch.Patch(), "Polyphony", std::to_string(polyphony));
    }
    PatchBuilder patch;
};

/// A bank written to a file for as long as the object lives.
struct BankFile {
    // The tests declare this before the player, so the folder is destroyed after the patch that
    // reads from it. The write is checked with EXPECT because a constructor cannot hold a gtest
    // ASSERT.
    explicit BankFile(const Writer& bank) {
        const std::vector<unsigned char> bytes = bank.Bytes();
        EXPECT_TRUE(WriteFileBytes(Path(), std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }
    std::string Path() const { return folder.File("bank.sf2"); }
    TempFolder folder;
};

/// A looped recording holding one level.
Writer::Sample Level(std::int16_t value) {
    Writer::Sample sample("level");
    // With one constant value, looped over its full length, the read position has no effect on the
    // output, so whatever shape the output shows is the envelope's.
    sample.data.assign(2000, value);
    sample.loopStart = 0;
    sample.loopEnd = 2000;
    return sample;
}

/// Samples of a time in timecents at the test's rate.
double Samples(int timecents) { return std::exp2(timecents / 1200.0) * kRate; }

// Looks for an exact zero, not a small value. When there is none it answers the length of the
// output, which lies well past the expected end and so fails the comparison.
std::uint32_t FirstSilentAfter(const std::vector<float>& out, std::uint32_t from) {
    for (std::uint32_t i = from; i < out.size(); ++i) {
        if (out[i] == 0.0f) return i;
    }
    return static_cast<std::uint32_t>(out.size());
}

TEST(SoundfontPlayerThroughPlugin, TheEnvelopeAttacksHoldsAndReleasesAtFullScale) {
    // In samples: the attack of -2400 is 0.25 s or 11025, the decay of -12000 is about 43, and the
    // release of -1200 is 0.5 s or 22050. The release therefore ends near 52050, inside the 60000
    // rendered.
    BankFile bank(OneSampleBank(Level(32767), {{kSampleModes, 1}, {kAttack, -2400}, {kDecay, -12000},
                                               {kSustain, 0}, {kRelease, -1200}}));
    PlayerPatch player(bank.Path());
    PlayedPatch played(player.patch, 64, kRate);
    played.Midi(1000, kNoteOn, 60, 100);
    played.Midi(30000, kNoteOff, 60, 0);
    played.RenderUntil(60000);
    const std::vector<float>& out = played.Output(0);
    const double attack = Samples(-2400);
    // Half the time gives half of the full 0.25, so the attack is linear in amplitude. The release
    // is held to the same rule below.
    EXPECT_NEAR(out[1000 + static_cast<std::size_t>(attack / 2)], 0.125, 0.002) << "halfway up the attack";
    EXPECT_NEAR(out[20000], 32767 / 131072.0, 1e-4) << "a full-scale sample held at full level gives 2.5 V";
    const double release = Samples(-1200);
    EXPECT_NEAR(out[30000 + static_cast<std::size_t>(release / 2)], 0.125, 0.002) << "halfway down the release";
    EXPECT_NEAR(FirstSilentAfter(out, 30000), 30000 + release, 2.0);
}

TEST(SoundfontPlayerThroughPlugin, ZeroSustainEndsTheVoiceAtTheEndOfTheDecay) {
    // No note-off is sent in this test: the voice has to end by itself once the decay reaches a
    // sustain of 100 dB down.
    BankFile bank(OneSampleBank(Level(16000), {{kSampleModes, 1}, {kAttack, -12000}, {kDecay, -2400},
                                               {kSustain, 1000}}));
    PlayerPatch player(bank.Path());
    PlayedPatch played(player.patch, 64, kRate);
    played.Midi(1000, kNoteOn, 60, 100);
    played.RenderUntil(30000);
    const std::vector<float>& out = played.Output(0);
    EXPECT_GT(out[1000 + 100], 0.1f);
    // The search starts one sample after the note because the attack may begin at zero. The end is
    // expected at 1000 + 43 + 11025 = 12068.
    EXPECT_NEAR(FirstSilentAfter(out, 1001), 1000 + static_cast<int>(Samples(-12000)) + Samples(-2400), 2.0);
}

TEST(SoundfontPlayerThroughPlugin, TheSameKeyAgainFadesTheOldVoiceInTheHardReleaseTime) {
    // Soft notes sound at once; loud ones rise so slowly that they add next to nothing here.
    Writer writer;
    writer.samples = {Level(16000)};
    // The velocity picks the zone, so the same key can start a fast or a slow voice. An attack of
    // 8000 timecents lasts about 100 s; in the few milliseconds of the fade the new voice reaches
    // only some 0.00005 of the old one's level, far below the 0.001 allowed at the end.
    writer.instruments.push_back(
        {"Two speeds",
         {{{kVelocityRange, Writer::Range(0, 100)}, {kSampleModes, 1}, {kAttack, -12000}, {kSampleId, 0}},
          {{kVelocityRange, Writer::Range(101, 127)}, {kSampleModes, 1}, {kAttack, 8000}, {kSampleId, 0}}}});
    // Generator 41 names the instrument a preset zone plays, here the first in the bank.
    writer.presets.push_back({"Two speeds", 0, 0, {{{41, 0}}}});
    BankFile bank(writer);
    PlayerPatch player(bank.Path());
    PlayedPatch played(player.patch, 64, kRate);
    played.Midi(1000, kNoteOn, 60, 50);
    played.Midi(5000, kNoteOn, 60, 127);
    played.RenderUntil(8000);
    const std::vector<float>& out = played.Output(0);
    // The fade time comes from the player itself and is then pinned near 4.9 ms, about 216
    // samples.
    const double hard = ug_sample_player2::HardReleaseSeconds() * kRate;
    EXPECT_NEAR(hard / kRate, 0.0049, 0.0001);
    // The last sample before the second note gives the level the fade starts from. At half the
    // time half of it must remain, so this fade is linear too.
    const float held = out[4999];
    EXPECT_NEAR(out[5000 + static_cast<std::size_t>(hard / 2)], held / 2, 0.01 * held);
    EXPECT_LT(out[5000 + static_cast<std::size_t>(hard) + 2], 0.001f * held);
}

TEST(SoundfontPlayerThroughPlugin, LeftAndRightSamplesReachTheirOutputsAndTheLoopRepeats) {
    Writer writer;
    Writer::Sample left("left"), right("right");
    for (int i = 0; i < 1000; ++i) {
        // The two ramps have opposite signs and different slopes, so swapped or mixed channels
        // would show in the sign of the output.
        left.data.push_back(static_cast<std::int16_t>(5 * i));
        right.data.push_back(static_cast<std::int16_t>(-7 * i));
    }
    for (Writer::Sample* s : {&left, &right}) {
        s->loopStart = 200;
        s->loopEnd = 700;
    }
    // Type 4 marks a left sample and type 2 a right one. Each link is the partner's index in the
    // bank, so the links hold only while the samples are stored in the order left, right.
    left.type = 4;
    left.link = 1;
    right.type = 2;
    right.link = 0;
    writer.samples = {left, right};
    // The zone names only the right sample; the left one has to be found through its link.
    writer.instruments.push_back({"Stereo", {{{kSampleModes, 1}, {kAttack, -12000}, {kSampleId, 1}}}});
    writer.presets.push_back({"Stereo", 0, 0, {{{41, 0}}}});
    BankFile bank(writer);
    PlayerPatch player(bank.Path());
    PlayedPatch played(player.patch, 64, kRate);
    played.Midi(1000, kNoteOn, 60, 100);
    played.RenderUntil(6000);
    // Long past the 43-sample attack and already looping: 900 samples in, the position is 200 +
    // (900 - 200) % 500 = 400, where the left ramp holds 2000 and the right -2800.
    const std::size_t at = 1000 + 900;
    EXPECT_GT(played.Output(0)[at], 0.0f) << "the left sample is positive";
    EXPECT_LT(played.Output(1)[at], 0.0f) << "the right sample is negative";
    for (int channel : {0, 1}) {
        const std::vector<float>& out = played.Output(channel);
        // The loop is 700 - 200 = 500 samples long and is read one sample per step, so the output
        // repeats exactly at that distance.
        for (std::size_t i = 2000; i < 3000; ++i) ASSERT_FLOAT_EQ(out[i], out[i + 500]) << channel << " " << i;
    }
}

TEST(SoundfontPlayerThroughPlugin, DebianBankNotesFallSilentOverTheReleaseTheirZoneGives) {
    const auto size = FileSize(kDebianBank);
    ASSERT_TRUE(size) << kDebianBank << " is missing: scripts/setup.sh installs timgm6mb-soundfont";
    // The bank is loaded here as well so that the expected release comes from its own data. The
    // zone is looked up with the same key and velocity that are played below.
    const auto bytes = ReadFileRange(kDebianBank, 0, static_cast<std::size_t>(*size));
    ASSERT_TRUE(bytes);
    std::string fault;
    const auto bank = CSoundfontBank::Load(*bytes, fault);
    ASSERT_TRUE(bank) << fault;
    // Looped presets, so that only the envelope ends the note.
    for (const int program : {19, 52}) {
        SCOPED_TRACE("program " + std::to_string(program));
        const Jzone* zone = CSoundfontBank::FindZone(bank->FindPreset(0, program), 60, 100);
        ASSERT_NE(zone, nullptr);
        // Bit 0 of the sample mode is the loop flag. Without a loop the recording could run out
        // before the release does.
        ASSERT_EQ(zone->Generator(kSampleModes) & 1, 1);
        const double release = Samples(zone->Generator(kRelease));
        PlayerPatch player(kDebianBank);
        PlayedPatch played(player.patch, 64, kRate);
        played.Midi(10, kProgram, static_cast<std::uint8_t>(program), 0);
        played.Midi(100, kNoteOn, 60, 100);
        played.Midi(20000, kNoteOff, 60, 0);
        // The margin past the release lets a voice that fails to stop be told from one that ends
        // on time.
        played.RenderUntil(20000 + static_cast<std::uint32_t>(release) + 2000);
        const std::vector<float>& out = played.Output(0);
        EXPECT_NEAR(FirstSilentAfter(out, 20000), 20000 + release, 2.0);
        float loudest = 0.0f;
        // The peak over 1000 samples is taken because a single sample may fall near a zero
        // crossing.
        for (std::size_t i = 19000; i < 20000; ++i) loudest = std::max(loudest, std::abs(out[i]));
        EXPECT_GT(loudest, 0.01f) << "it sounded until the note-off";
    }
}

/// The frequency of a stretch: the lag near a whole number of the expected periods (about 2000
/// samples) at which the signal best matches itself, refined between samples.
double MeasuredFrequency(const std::vector<float>& x, std::size_t from, std::size_t length, double expected) {
    const double period = kRate / expected;
    // One sample of lag in 2000 is about 0.9 cent, whereas in a single period it would be far
    // coarser. Key 69 has a period of 100.2 samples, so 19 periods are used, a lag near 1904.
    const int periods = std::max(1, static_cast<int>(2000.0 / period));
    const auto correlation = [&](int lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        // Reads up to from + length + lag, so the caller must have rendered some 2050 samples
        // beyond the stretch.
        for (std::size_t i = from; i < from + length; ++i) {
            xy += static_cast<double>(x[i]) * x[i + static_cast<std::size_t>(lag)];
            xx += static_cast<double>(x[i]) * x[i];
            yy += static_cast<double>(x[i + static_cast<std::size_t>(lag)]) * x[i + static_cast<std::size_t>(lag)];
        }
        // Dividing by the energy of both stretches keeps a decaying note from favouring shorter
        // lags. The tiny constant turns silence into 0 instead of 0 / 0.
        return xy / std::sqrt(xx * yy + 1e-30);
    };
    const double centre = periods * period;
    int best = static_cast<int>(centre);
    // Two percent either way is about 34 cents. It keeps the search off the neighbouring peaks,
    // which for 19 periods lie about 5% away.
    for (int lag = static_cast<int>(centre * 0.98); lag <= static_cast<int>(centre * 1.02); ++lag) {
        if (correlation(lag) > correlation(best)) best = lag;
    }
    const double a = correlation(best - 1), b = correlation(best), c = correlation(best + 1);
    // The top of the parabola through the three points around the best lag. With a = 0.97, b =
    // 0.99 and c = 0.98 the shift is 0.5 * -0.01 / -0.03 = 0.17 of a sample towards c.
    const double refined = best + 0.5 * (a - c) / (a - 2 * b + c);
    return kRate * periods / refined;
}

TEST(SoundfontPlayerThroughPlugin, DebianBankPresetsSoundAtThePitchOfTheirKeys) {
    ASSERT_TRUE(FileReadable(kDebianBank)) << kDebianBank
                                           << " is missing: scripts/setup.sh installs timgm6mb-soundfont";
    // The player sounds one zone per note, the last that answers. Where a preset layers two
    // instruments, the bank detunes one layer against the other for a chorus; these notes come
    // from zones the bank tunes (root key, correction, coarse and fine tune) to the key.
    const struct {
        int program;
        int key;
    } notes[] = {{0, 60}, {0, 69}, {4, 60}, {33, 48}, {37, 72}, {44, 69}, {87, 60}};
    for (const auto& note : notes) {
        SCOPED_TRACE("program " + std::to_string(note.program) + " key " + std::to_string(note.key));
        PlayerPatch player(kDebianBank);
        PlayedPatch played(player.patch, 64, kRate);
        // The program change comes before the note, which plays the preset selected when it
        // starts.
        played.Midi(10, kProgram, static_cast<std::uint8_t>(note.program), 0);
        played.Midi(100, kNoteOn, static_cast<std::uint8_t>(note.key), 100);
        played.RenderUntil(30000);
        // Equal temperament from A4 = 440 Hz at key 69; key 60 gives 261.63 Hz.
        const double expected = 440.0 * std::exp2((note.key - 69) / 12.0);
        // Measuring from sample 8000 leaves out the onset, and without a note-off the key stays
        // down throughout. The furthest read is near 22040, within the 30000 rendered.
        const double measured = MeasuredFrequency(played.Output(0), 8000, 12000, expected);
        // The error is in cents, so one tolerance serves low and high keys alike.
        EXPECT_NEAR(1200.0 * std::log2(measured / expected), 0.0, 1.0) << measured << " Hz";
    }
}

} // namespace
} // namespace samples_test
