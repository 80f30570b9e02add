// `quorvel render`: plays a plug-in the way a host does, from a wave file and a MIDI file into a
// wave file, without a host or a sound card.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/midi/StandardMidiFile.h"
#include "platform/os/Files.h"
#include "platform/vst2/BlockEvents.h"
#include "tool/MidiFileWriter.h"
#include "tool/PluginHost.h"
#include "tool/ToolCommand.h"
#include "tool/WaveFile.h"

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kDefaultBlock = 512;
constexpr double kDefaultSeconds = 5.0;
/// Silence rendered after the last event of a MIDI file, for releases and echoes to die away.
constexpr double kMidiTailSeconds = 2.0;
/// Bounds that keep a mistyped number (or a MIDI file whose ticks run for years) from starting a
/// render that would never end.
constexpr double kMaxSeconds = 24 * 3600.0;
constexpr int kMinRate = 1000, kMaxRate = 768000;
constexpr int kMaxBlock = 65536;
// Compared with the file's size before any of it is read into memory.
constexpr std::uint64_t kMaxMidiFileBytes = 64u << 20;

// What the command line asked for. An empty text or optional means that the option was not given,
// which lets a later step choose a default that depends on the files: `rate`, for example, falls
// back to the rate of the input file.
struct RenderOptions {
    std::string plugin;
    std::string input;
    std::string midi;
    std::string output;
    std::optional<double> seconds;
    std::optional<int> rate;
    int block = kDefaultBlock;
    WaveSampleFormat format = WaveSampleFormat::Float32;
    std::optional<int> program;
    /// NAME=VALUE or INDEX=VALUE, in the order given.
    std::vector<std::string> parameters;
    std::string preset;
    std::string midiOut;
};

/// Whether the render plays at this rate, whether --rate or the input file gives it: outside
/// these bounds a few seconds would take gigabytes, or no sample at all.
bool RateAccepted(int rate) { return rate >= kMinRate && rate <= kMaxRate; }

std::string RateRange() { return std::to_string(kMinRate) + " to " + std::to_string(kMaxRate) + " Hz"; }

// The whole text must be a number from `low` to `high`. std::from_chars takes no leading space or
// plus sign, and the test of `end` refuses anything left over, so "+12" and "12x" both give
// nothing, as does a number too large for an int.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> ParseSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as "not above zero" so that NaN, which strtod reads and which fails every
    // comparison, is refused as well. The upper bound refuses "inf".
    if (text.empty() || *end != '\0' || !(value > 0.0) || value > kMaxSeconds) return std::nullopt;
    return value;
}

std::optional<WaveSampleFormat> ParseFormat(const std::string& text) {
    if (text == "float") return WaveSampleFormat::Float32;
    if (text == "16") return WaveSampleFormat::Pcm16;
    if (text == "24") return WaveSampleFormat::Pcm24;
    return std::nullopt;
}

/// Reads the command line; answers the reason when it is wrong.
std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& arguments, std::string& problem) {
    RenderOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A word without a leading dash names the plug-in, and so does a lone "-"; everything else
        // is an option.
        if (argument.size() < 2 || argument[0] != '-') {
            if (!options.plugin.empty()) {
                problem = "render takes one plug-in file";
                return std::nullopt;
            }
            options.plugin = argument;
            continue;
        }
        // Each option takes one value, so this one test covers them all. It comes before the names
        // are compared, so an unknown option in last place is reported as needing a value.
        if (i + 1 == arguments.size()) {
            problem = argument + " needs a value";
            return std::nullopt;
        }
        // The next word is the value whatever it starts with, so `--param -x=0.5` can set a
        // parameter whose name begins with a dash.
        const std::string& value = arguments[++i];
        bool valid = true;
        if (argument == "--in") {
            options.input = value;
        } else if (argument == "--midi") {
            options.midi = value;
        } else if (argument == "-o") {
            options.output = value;
        } else if (argument == "--seconds") {
            options.seconds = ParseSeconds(value);
            valid = options.seconds.has_value();
        } else if (argument == "--rate") {
            // Parsed over the full range of int and then tested by RateAccepted, the same test
            // that an input file's rate has to pass.
            options.rate = ParseInt(value, INT_MIN, INT_MAX);
            valid = options.rate && RateAccepted(*options.rate);
        } else if (argument == "--block") {
            const auto block = ParseInt(value, 1, kMaxBlock);
            valid = block.has_value();
            // The 0 never reaches a render: without a block size `valid` is false and the parse
            // ends below.
            options.block = block.value_or(0);
        } else if (argument == "--program") {
            // Only negative numbers can be refused here. How many programs there are is known once
            // the plug-in is loaded, so ApplySettings tests the upper end.
            options.program = ParseInt(value, 0, INT_MAX);
            valid = options.program.has_value();
        } else if (argument == "--param") {
            options.parameters.push_back(value);
            // Only the "=" is checked now, and ApplySettings counts on it. Whether the name exists
            // takes a loaded plug-in to tell.
            valid = value.find('=') != std::string::npos;
        } else if (argument == "--preset") {
            options.preset = value;
        } else if (argument == "--midi-out") {
            options.midiOut = value;
        } else if (argument == "--format") {
            const auto format = ParseFormat(value);
            valid = format.has_value();
            options.format = format.value_or(WaveSampleFormat::Float32);
        } else {
            problem = "unknown option " + argument;
            return std::nullopt;
        }
        if (!valid) {
            problem = "bad value for " + argument + ": '" + value + "'";
            return std::nullopt;
        }
    }
    if (options.plugin.empty() || options.output.empty()) {
        problem = "render needs a plug-in file and -o OUTPUT.wav";
        return std::nullopt;
    }
    return options;
}

/// Why a render stopped; the message names the file or plug-in at fault.
class RenderFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Failures of the file and of its contents both leave as a RenderFailure that names the path, so
// RunRender needs no case for MidiFileError.
MidiTimeline ReadMidiFile(const std::string& path) {
    const std::optional<std::uint64_t> size = FileSize(path);
    if (size && *size > kMaxMidiFileBytes) throw RenderFailure(path + ": the file is larger than 64 MiB");
    std::optional<std::vector<std::uint8_t>> bytes;
    if (size) bytes = ReadFileRange(path, 0, static_cast<std::size_t>(*size));
    if (!bytes) throw RenderFailure(path + ": cannot read the file");
    try {
        return StandardMidiFile(std::move(*bytes)).Timeline();
    } catch (const MidiFileError& error) {
        throw RenderFailure(path + ": " + error.what());
    }
}

/// Peak and mean square of each output channel over the whole render.
class LevelMeter {
public:
    explicit LevelMeter(int channels) : peaks_(channels), sums_(channels) {}

    // `channels` must hold at least as many pointers as the meter was made with, each to `frames`
    // samples. Levels add up over all calls, so each block is to be passed exactly once.
    void Add(const float* const* channels, int frames) noexcept {
        for (std::size_t channel = 0; channel < peaks_.size(); ++channel) {
            for (int frame = 0; frame < frames; ++frame) {
                const double sample = channels[channel][frame];
                peaks_[channel] = std::max(peaks_[channel], std::fabs(sample));
                sums_[channel] += sample * sample;
            }
        }
        // Counted once per block and not per channel, because Summary divides the sum of each
        // single channel by it.
        frames_ += static_cast<std::uint64_t>(frames);
    }

    std::string Summary() const {
        std::string text;
        for (std::size_t channel = 0; channel < peaks_.size(); ++channel) {
            // A render of no frames gives a mean of zero, not a division by zero.
            const double meanSquare = frames_ > 0 ? sums_[channel] / static_cast<double>(frames_) : 0.0;
            text += "; channel " + std::to_string(channel + 1) + " peak " + Decibels(peaks_[channel]) + " RMS " +
                    Decibels(std::sqrt(meanSquare));
        }
        return text;
    }

private:
    // Full scale is 1.0, which gives 0.00 dBFS; a level of 0.5 gives 20 * log10(0.5) = -6.02. Zero
    // has no logarithm and gets a text of its own.
    static std::string Decibels(double level) {
        if (!(level > 0.0)) return "-inf dBFS";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(level));
        return text;
    }

    std::vector<double> peaks_;
    std::vector<double> sums_;
    std::uint64_t frames_ = 0;
};

/// Copies the part of the input that falls into a block; a mono input feeds every pin, and pins
/// without an input channel (or past the input's end) get silence.
void FillInputs(PinBuffers& inputs, const WaveAudio& audio, std::uint64_t start, int frames) noexcept {
    for (std::size_t pin = 0; pin < inputs.samples.size(); ++pin) {
        std::vector<float>& buffer = inputs.samples[pin];
        // Silence goes in first, so each way out of this loop, and a copy shorter than the block,
        // leaves zeros and not samples of the block before.
        std::fill(buffer.begin(), buffer.begin() + frames, 0.0f);
        const std::size_t channel = audio.channels.size() == 1 ? 0 : pin;
        // An input without channels, as when no --in was given, ends here for every pin. The test
        // of `start` also keeps the subtraction below from wrapping.
        if (channel >= audio.channels.size() || start >= audio.Frames()) continue;
        const std::vector<float>& source = audio.channels[channel];
        // The last block of the input is usually a short one: with 1000 frames and a start of 512,
        // 488 samples are copied and the other 24 of a 512-frame block stay silent.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, source.size() - start));
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
    }
}

std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

/// Length of the render: --seconds, else the input's, else the MIDI file's and a tail, else the
/// default.
std::uint64_t RenderFrames(const RenderOptions& options, const WaveAudio& input,
                           const std::optional<MidiTimeline>& midi, int rate) {
    // --seconds wins over the input's length. A longer time plays on with silent inputs, since
    // FillInputs pads past the end, and a shorter one cuts the input off.
    if (!options.input.empty() && !options.seconds) return input.Frames();
    const double seconds = options.seconds ? *options.seconds
                           : midi          ? midi->lengthSeconds + kMidiTailSeconds
                                           : kDefaultSeconds;
    // Only a MIDI file can get past this limit, which is why the message names it: ParseSeconds
    // has already bounded --seconds, and the default is far below.
    if (seconds > kMaxSeconds) {
        throw RenderFailure(options.midi + ": plays for " + FormatSeconds(seconds) +
                            " s, more than the 24 hours a render may last");
    }
    // Rounded to the nearest, so that a product a hair below a whole number does not lose a
    // sample. At 44100 Hz, 2.5 s are 110250 frames.
    return static_cast<std::uint64_t>(std::llround(seconds * rate));
}

/// The index of a parameter given by its name (as the plug-in shows it) or its number.
int ParameterIndex(const PluginHost& host, const std::string& key) {
    const int count = host.Effect()->numParams;
    // A number is tried as an index first. One at or past the count falls through to the names, so
    // in a plug-in with 10 parameters one that is called "2000" can still be found.
    if (const std::optional<int> index = ParseInt(key, 0, INT_MAX)) {
        if (*index < count) return *index;
    }
    for (int i = 0; i < count; ++i) {
        // The spelling must match exactly, and of several parameters with the same name the first
        // is taken; the others can be reached by number.
        if (host.Text(effGetParamName, i) == key) return i;
    }
    throw RenderFailure("the plug-in has no parameter '" + key + "'");
}

/// What a host sets before it plays: a preset file, then the program, then single parameters.
void ApplySettings(const PluginHost& host, const RenderOptions& options) {
    if (!options.preset.empty()) {
        if (const std::optional<std::string> refused = LoadPresetFile(host, options.preset)) throw RenderFailure(*refused);
    }
    if (options.program) {
        // Only the upper end needs a test, as ParseArguments refused negative numbers.
        if (*options.program >= host.Effect()->numPrograms) {
            throw RenderFailure("the plug-in has no program " + std::to_string(*options.program));
        }
        // This has to come before the single parameters, because a change of program brings its
        // own parameter values and would overwrite them.
        host.Dispatch(effSetProgram, 0, *options.program);
    }
    for (const std::string& setting : options.parameters) {
        // The first "=" parts name and value, so a parameter whose name contains one has to be
        // given by its number.
        const std::size_t equals = setting.find('=');
        const int index = ParameterIndex(host, setting.substr(0, equals));
        const std::string text = setting.substr(equals + 1);
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        // The range is tested from the inside and then negated, so that NaN is refused too. VST 2
        // parameters run from 0 to 1 whatever the plug-in shows for them.
        if (text.empty() || *end != '\0' || !(value >= 0.0f && value <= 1.0f)) {
            throw RenderFailure("--param " + setting + ": the value must lie from 0 to 1");
        }
        host.Effect()->setParameter(host.Effect(), index, value);
    }
}

/// Writes what the plug-in sent back, each message at its sample.
void WriteMidiOut(const PluginHost& host, const std::string& path, int rate) {
    std::vector<TimedBytes> messages;
    for (const PluginHost::ReceivedMidi& m : host.MidiReceived()) {
        // The cast drops any fraction of a sample, giving the whole sample in which the message
        // fell.
        messages.push_back({static_cast<std::uint64_t>(m.samplePosition), {m.bytes[0], m.bytes[1], m.bytes[2]}});
    }
    const std::optional<std::vector<std::uint8_t>> file = SampleExactMidiFile(messages, rate);
    if (!file) throw RenderFailure(path + ": no MIDI file division gives sample-exact times at " + std::to_string(rate) + " Hz");
    if (!WriteFileBytes(path, *file)) throw RenderFailure(path + ": cannot write the file");
}

/// Runs the plug-in over `frames` samples as a host would and writes its outputs; answers the
/// summary line.
std::string Render(const RenderOptions& options, const WaveAudio& input, const std::optional<MidiTimeline>& midi,
                   int rate, std::uint64_t frames) {
    // The dynamic loader looks a bare file name up in the library path, not in the current folder.
    PluginHost host(options.plugin);
    AEffect* effect = host.Effect();
    if (effect == nullptr) throw RenderFailure(options.plugin + ": " + host.Error());
    if (effect->numOutputs < 1) throw RenderFailure(options.plugin + ": the plug-in has no audio outputs to render");
    WaveFile output(options.output, effect->numOutputs, rate, options.format);

    PluginHost::Transport& transport = host.TransportState();
    // The transport is filled before the first call below, since the plug-in may ask the host for
    // its rate, block size or time from inside any of them.
    transport.sampleRate = rate;
    transport.blockSize = options.block;
    // The transport keeps this one tempo for the whole render: the first of the MIDI file, or 120
    // without one.
    transport.tempo = midi ? midi->firstTempoBpm : 120.0;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.Dispatch(effSetBlockSize, 0, options.block);
    ApplySettings(host, options);
    // Switched on last, because VST 2 expects the sample rate and the block size to be set while
    // processing is off.
    host.Dispatch(effMainsChanged, 0, 1);
    transport.playing = true;

    // The buffers are made once, for a full block, and never resized, which keeps the pointer
    // lists valid; a shorter last block uses only their front.
    PinBuffers inputs(effect->numInputs, options.block);
    PinBuffers outputs(effect->numOutputs, options.block);
    const std::vector<TimedMidiMessage> noMessages;
    const std::vector<TimedMidiMessage>& messages = midi ? midi->messages : noMessages;
    // Sized for every message, since nothing keeps them all from falling into a single block.
    BlockEvents events(messages.size());
    // Runs on from block to block and never goes back, so the messages must be in order of time.
    std::size_t nextMessage = 0;
    LevelMeter meter(effect->numOutputs);

    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t position = 0; position < frames; position += static_cast<std::uint64_t>(options.block)) {
        // The last block takes what is left: 1000 frames in blocks of 512 are played as 512 and
        // 488.
        const int count = static_cast<int>(std::min<std::uint64_t>(options.block, frames - position));
        events.Clear();
        for (; nextMessage < messages.size(); ++nextMessage) {
            const auto sample = static_cast<std::uint64_t>(std::llround(messages[nextMessage].seconds * rate));
            // A block owns the samples from `position` up to, but not including, its end; a later
            // message waits for its own block. At 44100 Hz a message at 0.02 s is sample 882, so
            // the block that starts at 512 sends it with offset 370. Messages past the end of the
            // render are not sent.
            if (sample >= position + static_cast<std::uint64_t>(count)) break;
            events.Add(static_cast<VstInt32>(sample - position), messages[nextMessage].bytes);
        }
        // Events go in before the process call of the same block, because their offsets count from
        // the start of the block processed next.
        if (!events.Empty()) host.Dispatch(effProcessEvents, 0, 0, events.List());
        FillInputs(inputs, input, position, count);
        // An output pin that the plug-in leaves untouched then gives silence, not a repeat of the
        // block before.
        for (auto& channel : outputs.samples) std::fill(channel.begin(), channel.end(), 0.0f);
        // Set before the process call: the plug-in may ask for the time during it, and MIDI it
        // sends is dated from this position.
        transport.samplePosition = static_cast<double>(position);
        effect->processReplacing(effect, inputs.pointers.data(), outputs.pointers.data(), count);
        // A host's user-interface thread gives the plug-in its idle time between blocks; here
        // after every block, so that a render comes out the same every time.
        host.Dispatch(effIdle);
        meter.Add(outputs.pointers.data(), count);
        output.Write(outputs.pointers.data(), static_cast<std::size_t>(count));
    }
    // The time covers the whole loop, with filling the inputs, metering and writing the file, and
    // not the plug-in's work alone.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    transport.playing = false;
    host.Dispatch(effMainsChanged, 0, 0);
    output.Close();
    // Written after processing is switched off, so messages the plug-in sends while it stops are
    // included.
    if (!options.midiOut.empty()) WriteMidiOut(host, options.midiOut, rate);

    const double seconds = static_cast<double>(frames) / rate;
    char factor[32];
    // Time taken per second of sound, so smaller is faster: 2.5 s of work for 10 s of sound gives
    // 0.2500. An empty render gives 0, not a division by zero.
    std::snprintf(factor, sizeof factor, "%.4f", seconds > 0.0 ? elapsed.count() / seconds : 0.0);
    return options.output + ": " + FormatSeconds(seconds) + " s, " + std::to_string(frames) + " samples at " +
           std::to_string(rate) + " Hz" + meter.Summary() + "; real-time factor " + factor + "; MIDI to host " +
           std::to_string(host.MidiEventsReceived()) + " events";
}

}  // namespace

// A wrong command line gives the usage code, and anything that fails on the files or the plug-in
// gives kExitFailed. The summary is printed only when Render returns, so a failed render prints no
// summary line.
int RunRender(const std::vector<std::string>& arguments) {
    std::string problem;
    const std::optional<RenderOptions> options = ParseArguments(arguments, problem);
    if (!options) {
        ReportError(problem + " (see quorvel render --help)");
        return kExitUsage;
    }
    try {
        // Without --in this stays empty, and the plug-in's inputs get silence.
        WaveAudio input;
        if (!options->input.empty()) input = WaveFile::Read(options->input);
        // --rate was tested when it was parsed; the rate in a wave file is first seen here.
        if (!options->input.empty() && !RateAccepted(input.sampleRate)) {
            throw RenderFailure(options->input + " is at " + std::to_string(input.sampleRate) + " Hz; render plays at " +
                                RateRange());
        }
        if (!options->input.empty() && options->rate && *options->rate != input.sampleRate) {
            throw RenderFailure(options->input + " is at " + std::to_string(input.sampleRate) + " Hz, not " +
                                std::to_string(*options->rate) + " Hz (render does not resample)");
        }
        std::optional<MidiTimeline> midi;
        if (!options->midi.empty()) midi = ReadMidiFile(options->midi);
        // When both rates are given they are equal by now, so it does not matter which one is
        // taken.
        const int rate = options->rate.value_or(options->input.empty() ? kDefaultRate : input.sampleRate);
        const std::uint64_t frames = RenderFrames(*options, input, midi, rate);
        std::printf("%s\n", Render(*options, input, midi, rate, frames).c_str());
        return kExitOk;
    } catch (const RenderFailure& error) {
        ReportError(error.what());
    } catch (const WaveFileError& error) {
        ReportError(error.what());
    }
    return kExitFailed;
}
