/*
 * Translates the data of sequencer and hosted plug-in modules to and from the source form that
 * people can read and edit. The Describe functions compare a module with a fresh one and write
 * down only what differs, answering nothing when nothing does; the Apply functions put such a
 * source back into a module and report mistakes through the error sink. Patterns travel as keyed
 * lines of text, and a plug-in's state as the base64 of its archived bytes. Writer and reader
 * share the marks, the row names and the base64 alphabet, so a change to one side needs the other
 * changed too.
 */
#include "tool/ModuleDataSource.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <vector>

#include "document/archive/Archive.h"
#include "document/archive/ArchiveException.h"
#include "document/model/HostedPluginDocument.h"
#include "document/model/SequencerDocuments.h"
#include "tool/SourceText.h"

namespace {

// --- patterns as lines of text ---

constexpr char kRest = '.';
// Stands after a note or a rest, with no space between, since a space would start a new item.
constexpr char kSlide = '~';
constexpr char kSounds = 'x';

/// The items of a line, separated by spaces.
std::vector<std::string> Items(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; in >> item;) items.push_back(item);
    return items;
}

// The number must fill the whole text: "12a", an empty text and a value too large for 32 bits all
// give nothing. A minus sign is taken, a plus sign is not.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// A line of one number per step.
std::string NumberLine(int count, const std::function<int32_t(int)>& value) {
    std::string line;
    for (int i = 0; i < count; ++i) line += (i ? " " : "") + std::to_string(value(i));
    return line;
}

// Note 60 with a slide becomes "60~", and a sliding rest ".~"; ApplyStepLine takes both apart
// again.
std::string NoteItem(const SequencerStep& step) {
    std::string item = step.note == -1 ? std::string(1, kRest) : std::to_string(step.note);
    return step.slide ? item + kSlide : item;
}

// The index in the table is also the number of the row's bit in a step's word. A key that names no
// row gives -1, which callers use to tell rows from other lines.
int RowOf(const std::string& key) {
    const auto* found = std::find_if(std::begin(kDrumRowAbbreviations), std::end(kDrumRowAbbreviations),
                                     [&](const char* name) { return key == name; });
    return found == std::end(kDrumRowAbbreviations) ? -1 : static_cast<int>(found - std::begin(kDrumRowAbbreviations));
}

/// The steps a line gives: a drum row has one mark per step, other lines an item per step.
std::size_t StepsIn(const KeyedText& line) {
    // The row "x..x" is one item but four steps, while the notes "60 . 62" are three items and
    // three steps.
    const std::vector<std::string> items = Items(line.text);
    if (RowOf(line.key) >= 0) return items.empty() ? 0 : items.front().size();
    return items.size();
}

// Whether the word has no bit set beyond those of the named rows, so that row lines can express
// all of it.
bool OnlyRows(int32_t word) { return (static_cast<uint32_t>(word) >> (std::size(kDrumRowAbbreviations))) == 0; }

/// The lines of pattern `p` of a step sequencer: the notes always, the rest where a step differs
/// from a new step.
void StepLines(const CStepSeq2& module, int p, int count, std::vector<KeyedText>& lines) {
    const auto& steps = module.steps[static_cast<std::size_t>(p)];
    std::string notes;
    for (int i = 0; i < count; ++i) notes += (i ? " " : "") + NoteItem(steps[static_cast<std::size_t>(i)]);
    lines.push_back({"notes", notes, {}});
    // A line is written when at least one of the pattern's steps differs from this one, and then
    // it gives the value of every step, since values are matched to steps by position.
    const SequencerStep fresh;
    const struct {
        const char* key;
        int32_t SequencerStep::*field;
    } numbers[] = {{"velocities", &SequencerStep::velocity},
                   {"modulation", &SequencerStep::modulation},
                   {"reserved", &SequencerStep::stepReserved}};
    for (const auto& line : numbers) {
        const bool differs = std::any_of(steps.begin(), steps.begin() + count,
                                         [&](const SequencerStep& step) { return step.*line.field != fresh.*line.field; });
        if (differs) {
            lines.push_back({line.key, NumberLine(count, [&](int i) { return steps[static_cast<std::size_t>(i)].*line.field; }), {}});
        }
    }
}

/// The lines of pattern `p` of a drum sequencer: a line per row that sounds, or the words
/// themselves when a step holds more than rows.
void DrumLines(const CDrumSeq& module, int p, int count, std::vector<KeyedText>& lines) {
    const auto& steps = module.drumSteps[static_cast<std::size_t>(p)];
    // One step with an unnamed bit turns the whole pattern into numbers, because marks would lose
    // that bit.
    if (!std::all_of(steps.begin(), steps.begin() + count, OnlyRows)) {
        lines.push_back({"words", NumberLine(count, [&](int i) { return steps[static_cast<std::size_t>(i)]; }), {}});
        return;
    }
    // Bit 0 belongs to the first row. The words 2, 0, 3 give "..x" for row 0 and "x.x" for row 1.
    // A row without a mark is left out, which reads back as silence because ApplySequencer clears
    // the words first.
    for (int row = 0; row < static_cast<int>(std::size(kDrumRowAbbreviations)); ++row) {
        std::string line;
        for (int i = 0; i < count; ++i) line += (steps[static_cast<std::size_t>(i)] >> row & 1) ? kSounds : kRest;
        if (line.find(kSounds) != std::string::npos) lines.push_back({kDrumRowAbbreviations[row], line, {}});
    }
}

/// Reads one line of a step sequencer's pattern into its steps.
void ApplyStepLine(const KeyedText& line, const std::vector<std::string>& items,
                   std::array<SequencerStep, kSequencerSteps>& steps, const SourceErrorSink& error) {
    // The index is not checked here: ApplySequencer has already turned away lines with more items
    // than the pattern has steps. A bad item ends the line, and the steps before it keep what they
    // were given.
    for (std::size_t i = 0; i < items.size(); ++i) {
        SequencerStep& step = steps[i];
        std::string item = items[i];
        if (line.key == "notes") {
            // The slide mark has to come off before the rest or the number is read. A "~" alone is
            // not a slide, and fails below as a number.
            step.slide = item.size() > 1 && item.back() == kSlide;
            if (step.slide) item.pop_back();
            if (item == std::string(1, kRest)) {
                step.note = -1;
                // A rest is no number, so it must not reach the conversion below.
                continue;
            }
        }
        const auto number = WholeNumber(item);
        if (!number) {
            error(line.mark, "'" + items[i] + "' is not a step of '" + line.key + "'" +
                                 (line.key == "notes" ? " (a note number, '.' for a rest, '~' after a note that slides)" : ""));
            return;
        }
        if (line.key == "notes") step.note = *number;
        if (line.key == "velocities") step.velocity = *number;
        if (line.key == "modulation") step.modulation = *number;
        if (line.key == "reserved") step.stepReserved = *number;
    }
}

/// Reads one line of a drum sequencer's pattern into its steps.
void ApplyDrumLine(const KeyedText& line, const std::vector<std::string>& items,
                   std::array<int32_t, kSequencerSteps>& steps, const SourceErrorSink& error) {
    // Words replace whole steps, whereas a row line adds just its own bit to each.
    if (line.key == "words") {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto word = WholeNumber(items[i]);
            if (!word) return error(line.mark, "'" + items[i] + "' is not a whole number");
            steps[i] = *word;
        }
        return;
    }
    // Not -1 here, since ApplySequencer passes on only "words" and the names of rows.
    const int row = RowOf(line.key);
    const std::string& marks = items.empty() ? std::string() : items.front();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == kSounds) {
            // Adding the bit lets the rows of a pattern build up one word: a mark in row 1 adds 2
            // and keeps what other rows set.
            steps[i] |= 1 << row;
        } else if (marks[i] != kRest) {
            return error(line.mark, std::string("a drum row is a line of 'x' (sounds) and '.' (silent), not '") +
                                        marks[i] + "'");
        }
    }
}

// --- base64, for plug-in states ---

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes becomes four characters of six bits, with missing bytes at the end
// counted as zero.
std::string ToBase64(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t group = uint32_t{bytes[i]} << 16 | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        for (int k = 0; k < 4; ++k) {
            // With one byte left, i + k passes the size at k = 2, so two characters and two '='
            // come out: the single byte 0xFF gives "/w==". With two bytes left only the last
            // character is '='.
            text += i + static_cast<std::size_t>(k) <= bytes.size() ? kBase64[group >> (18 - 6 * k) & 63] : '=';
        }
    }
    return text;
}

// Collects six bits per character and hands out a byte whenever eight are there. For "/w==" twelve
// bits come in, the upper eight make 0xFF and the last four are dropped. An empty text gives an
// empty list, not a failure.
std::optional<std::vector<uint8_t>> FromBase64(const std::string& text) {
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const char* found = std::find(kBase64, kBase64 + 64, c);
        // Spaces and line breaks are not in the alphabet, so the text must be unbroken, and
        // nothing but '=' may follow a '='.
        if (found == kBase64 + 64 || padding > 0) return std::nullopt;
        group = group << 6 | static_cast<uint32_t>(found - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Older bits stay in the group above the new ones; the mask cuts them off.
            bytes.push_back(static_cast<uint8_t>(group >> bits & 0xFF));
        }
    }
    if (padding > 2 || (text.size() % 4) != 0) return std::nullopt;
    return bytes;
}

// Serialize both stores and loads, so it works on a copy and the caller's state stays as it is.
std::vector<uint8_t> StoredState(HostedPluginState state) {
    Archive ar = Archive::OpenForStoring();
    state.Serialize(ar);
    return ar.TakeBytes();
}

} // namespace

// The fresh module must be of the same sequencer class as the module, or the reference casts below
// throw.
std::optional<SequencerSource> DescribeSequencer(const CPattSeq& module, const CPattSeq& fresh) {
    SequencerSource source;
    if (module.tempo != fresh.tempo) source.tempo = module.tempo;
    if (module.songMode != fresh.songMode) source.songMode = module.songMode;
    if (module.songList != fresh.songList) {
        auto last = std::find_if(module.songList.rbegin(), module.songList.rend(), [](int32_t e) { return e != -1; });
        // The song ends after its last entry that is not -1, but a -1 between entries stays: 3,
        // -1, 5, -1, -1 is written as 3, -1, 5. If all are -1 the song is present but empty, and
        // applying it clears the list.
        source.song.emplace(module.songList.begin(), last.base());
    }
    if (module.currentPattern != fresh.currentPattern) source.currentPattern = module.currentPattern;
    const auto* steps = dynamic_cast<const CStepSeq2*>(&module);
    const auto* drums = dynamic_cast<const CDrumSeq*>(&module);
    for (int p = 0; p < kSequencerPatterns; ++p) {
        const int count = module.stepCounts[static_cast<std::size_t>(p)];
        // Compares the steps in use only; what lies beyond the count neither makes a pattern
        // differ nor gets written.
        const auto same = [&](const auto& mine, const auto& theirs) {
            return std::equal(mine.begin(), mine.begin() + count, theirs.begin());
        };
        // The counts are compared first, so the steps are compared only when both patterns have
        // the same length.
        const bool differs = count != fresh.stepCounts[static_cast<std::size_t>(p)] ||
                             (steps && !same(steps->steps[static_cast<std::size_t>(p)],
                                             dynamic_cast<const CStepSeq2&>(fresh).steps[static_cast<std::size_t>(p)])) ||
                             (drums && !same(drums->drumSteps[static_cast<std::size_t>(p)],
                                             dynamic_cast<const CDrumSeq&>(fresh).drumSteps[static_cast<std::size_t>(p)]));
        if (!differs) continue;
        PatternSource& pattern = source.patterns.emplace_back();
        pattern.number = p;
        // The count is stored even though lines usually imply it, because a silent drum pattern or
        // one of no steps has no lines.
        pattern.steps = count;
        if (steps && count > 0) StepLines(*steps, p, count, pattern.lines);
        if (drums && count > 0) DrumLines(*drums, p, count, pattern.lines);
    }
    // These ask whether a value is present, so a tempo or pattern number of 0 still counts.
    const bool any = source.tempo || source.songMode || source.song || source.currentPattern || !source.patterns.empty();
    return any ? std::optional(std::move(source)) : std::nullopt;
}

// Values the source does not mention stay as the module has them. After a mistake is reported, the
// work goes on with the next value or pattern.
void ApplySequencer(const SequencerSource& source, CPattSeq& module, const SourceErrorSink& error) {
    if (source.tempo) module.tempo = static_cast<float>(*source.tempo);
    if (source.songMode) module.songMode = *source.songMode;
    if (source.song) {
        if (source.song->size() > module.songList.size()) {
            error({}, "a song holds at most " + std::to_string(module.songList.size()) + " entries");
        }
        // Entries past the end of the given song become -1. A song that is too long is reported
        // above, and as much of it as fits is still taken.
        module.songList.fill(-1);
        std::copy_n(source.song->begin(), std::min(source.song->size(), module.songList.size()), module.songList.begin());
    }
    if (source.currentPattern) {
        if (*source.currentPattern < 0 || *source.currentPattern >= kSequencerPatterns) {
            error({}, "the current pattern is a number from 0 to " + std::to_string(kSequencerPatterns - 1));
        } else {
            module.currentPattern = *source.currentPattern;
        }
    }
    auto* steps = dynamic_cast<CStepSeq2*>(&module);
    auto* drums = dynamic_cast<CDrumSeq*>(&module);
    for (const PatternSource& pattern : source.patterns) {
        if (pattern.number < 0 || pattern.number >= kSequencerPatterns) {
            error(pattern.mark, "patterns are numbered from 0 to " + std::to_string(kSequencerPatterns - 1));
            continue;
        }
        const auto p = static_cast<std::size_t>(pattern.number);
        std::size_t longest = 0;
        for (const KeyedText& line : pattern.lines) longest = std::max(longest, StepsIn(line));
        // Without a stated count the longest line decides: lines of 5 and 3 steps make a pattern
        // of 5.
        const int count = pattern.steps.value_or(static_cast<int>(longest));
        // This check has to precede the line readers, which index the steps by item. Four stated
        // steps with a line of five are refused, and the pattern is left untouched.
        if (count < 0 || count > kSequencerSteps || longest > static_cast<std::size_t>(count)) {
            error(pattern.mark, "a pattern has from 0 to " + std::to_string(kSequencerSteps) +
                                    " steps, and its lines no more steps than it has");
            continue;
        }
        module.stepCounts[p] = count;
        // Row lines only add bits, so old ones would otherwise remain.
        if (drums) drums->drumSteps[p].fill(0);
        for (const KeyedText& line : pattern.lines) {
            const std::vector<std::string> items = Items(line.text);
            const bool stepLine = line.key == "notes" || line.key == "velocities" || line.key == "modulation" ||
                                  line.key == "reserved";
            if (steps && stepLine) {
                ApplyStepLine(line, items, steps->steps[p], error);
            } else if (drums && (line.key == "words" || RowOf(line.key) >= 0)) {
                ApplyDrumLine(line, items, drums->drumSteps[p], error);
            } else {
                error(line.mark, "'" + line.key + "' is not a line of a " +
                                     (steps ? "step sequencer's pattern (notes, velocities, modulation, reserved)"
                                            : "drum sequencer's pattern (a row: AC, BD, SD, LT, MT, HT, RS, CP, CB, CR, "
                                              "RD, CH, OH, HC, LC, TB, CL; or words)"));
            }
        }
    }
}

// Each field is given only where it differs from the fresh module; the state is compared as a
// whole and written whole.
std::optional<HostedPluginSource> DescribeHostedPlugin(const Ctl_VST_Plugin& module, const Ctl_VST_Plugin& fresh) {
    HostedPluginSource source;
    if (module.pluginFileName != fresh.pluginFileName) source.file = module.pluginFileName;
    if (module.pluginUniqueId != fresh.pluginUniqueId) source.id = module.pluginUniqueId;
    if (!(module.state == fresh.state)) source.state = ToBase64(StoredState(module.state));
    const bool any = source.file || source.id || source.state;
    return any ? std::optional(std::move(source)) : std::nullopt;
}

void ApplyHostedPlugin(const HostedPluginSource& source, Ctl_VST_Plugin& module, const SourceErrorSink& error) {
    if (source.file) module.pluginFileName = *source.file;
    if (source.id) module.pluginUniqueId = *source.id;
    if (!source.state) return;
    const auto bytes = FromBase64(*source.state);
    // The file name and ID are already set by now; a bad state leaves only the module's state
    // unchanged.
    if (!bytes) return error(source.stateMark, "a plug-in state is its stored bytes in base64");
    try {
        Archive ar = Archive::OpenForLoading(std::span<const uint8_t>(*bytes));
        // Reading goes into a state of its own, which is moved into the module only after the last
        // byte has been accounted for.
        HostedPluginState state;
        state.Serialize(ar);
        // Leftover bytes count as damage too, and throwing here sends them to the same report as a
        // failed read.
        if (ar.BytesRemaining() != 0) throw ArchiveException(ArchiveError::Generic, "bytes after the state");
        module.state = std::move(state);
    } catch (const ArchiveException&) {
        error(source.stateMark, "the plug-in state is damaged: it does not read as a stored plug-in state");
    }
}
