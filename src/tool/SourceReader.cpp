/*
 * Turns the YAML text of a patch into a DocumentSource tree and gathers problems with their places
 * instead of stopping at the first. Read parses the text and hands the root node to a Walker,
 * which treats the whole document as a module of type "Container" with a few extra keys. For a
 * module the walker builds a table from key to handler, then runs the handlers as the keys turn up
 * in the text; nested modules repeat this recursively. Readers of single values note an error and
 * answer nothing, and their callers go on with a default, so the tree is complete just when Read
 * answers true. Names of modules and plugs are stored as written, not looked up.
 */
#include "tool/SourceReader.h"

#include <charconv>
#include <functional>
#include <map>

#include <yaml-cpp/yaml.h>

#include "tool/SourceText.h"

namespace {

SourceMark MarkOf(const YAML::Node& node) {
    const YAML::Mark mark = node.Mark();
    return {mark.line + 1, mark.column + 1};
}

/// Walks the parsed text and fills the readable form, noting every problem with its place.
class Walker {
public:
    explicit Walker(std::vector<SourceError>& errors) : errors_(errors) {}

    // Adds the document-wide keys to the root's table and lets Module handle the rest. The
    // handlers hold references to `document` and run before this method returns.
    void Document(const YAML::Node& node, DocumentSource& document) {
        if (!node.IsMap()) {
            // Empty text parses to a null node and is no error; the root then stays untouched,
            // without a type or a container.
            if (!node.IsNull()) Error(node, "a patch source is a mapping of settings, modules and connections");
            return;
        }
        ModuleFields root;
        root["plugin"] = [&](const YAML::Node& value) { Plugin(value, document); };
        root["files"] = [&](const YAML::Node& value) {
            for (const auto& item : Sequence(value)) {
                EmbeddedFileSource file;
                // An entry that is neither shape is dropped here, while a faulty skin below stays
                // in its list; in both cases the error makes Read fail.
                if (CarriedFile(item, file)) document.files.push_back(std::move(file));
            }
        };
        root["skins"] = [&](const YAML::Node& value) {
            for (const auto& item : Sequence(value)) Skin(item, document.skins.emplace_back());
        };
        document.root.mark = MarkOf(node);
        // The type must be set before Module runs, because Module creates the container up front
        // for this type. Otherwise a text without container keys would leave the root without one.
        document.root.type = "Container";
        document.root.typeMark = document.root.mark;
        Module(node, document.root, std::move(root));
    }

private:
    using Handler = std::function<void(const YAML::Node&)>;
    using ModuleFields = std::map<std::string, Handler>;

    void Error(const YAML::Node& node, const std::string& message) { errors_.push_back({MarkOf(node), message}); }

    // Runs the handler of every known key in the order of the text, so a handler must not count on
    // another key having been read. A key that is absent runs nothing and leaves its field as it
    // was; a key with an empty value still runs its handler, which decides what empty means.
    void Mapping(const YAML::Node& node, const std::map<std::string, Handler>& handlers, const char* what) {
        if (!node.IsMap()) {
            Error(node, std::string(what) + " must be a mapping of keys to values");
            return;
        }
        for (const auto& entry : node) {
            const std::string key = entry.first.Scalar();
            const auto handler = handlers.find(key);
            if (handler == handlers.end()) {
                std::string known;
                for (const auto& [name, unused] : handlers) known += (known.empty() ? "" : ", ") + name;
                // The known keys come out in alphabetical order, since the table is a std::map.
                // The error sits on the key, and the loop goes on so that one run shows the other
                // mistakes too.
                Error(entry.first, "unknown key '" + key + "' in " + what + " (known keys: " + known + ")");
                continue;
            }
            handler->second(entry.second);
        }
    }

    // Answers an empty list for a null node, so "modules:" with nothing after it is valid, and
    // also after an error, so callers can loop over the result without a check.
    std::vector<YAML::Node> Sequence(const YAML::Node& node) {
        std::vector<YAML::Node> items;
        if (node.IsNull()) return items;
        if (!node.IsSequence()) {
            Error(node, "expected a list");
            return items;
        }
        for (const auto& item : node) items.push_back(item);
        return items;
    }

    // An empty value gives empty text, not nothing, which lets "title:" set an empty title while a
    // missing key leaves the title unset. Plain ~ and null count as empty too; the word null has
    // to be quoted.
    std::optional<std::string> Text(const YAML::Node& node) {
        if (node.IsNull()) return std::string();
        if (!node.IsScalar()) {
            Error(node, "expected a single value, not a list or mapping");
            return std::nullopt;
        }
        return Utf8ToPatchText(node.Scalar());
    }

    // Reads decimal numbers in the range of a signed 32-bit integer, and hexadecimal ones after 0x
    // up to 0xFFFFFFFF, so that all 32 bits of a flag word can be written. A leading zero does not
    // mean octal: 010 is 10. Empty text is an error.
    std::optional<int> Integer(const YAML::Node& node) {
        const auto text = Text(node);
        if (!text) return std::nullopt;
        const bool hex = text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X');
        const char* first = text->data() + (hex ? 2 : 0);
        const char* last = text->data() + text->size();
        long long value = 0;
        const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
        // Comparing `end` with `last` refuses trailing characters: "12px" parses as 12 but stops
        // two characters early. The last condition keeps decimal numbers above INT32_MAX out,
        // since those bit patterns are reserved for hexadecimal.
        if (error != std::errc() || end != last || first == last || value < INT32_MIN || value > UINT32_MAX ||
            (!hex && value > INT32_MAX)) {
            Error(node, "'" + *text + "' is not a whole number");
            return std::nullopt;
        }
        // Hexadecimal values with the top bit set become negative: 0xFFFFFFFF is 4294967295 here
        // and is stored as -1.
        return static_cast<int>(static_cast<std::int64_t>(value));
    }

    // The words are matched by exact case, so "True" is an error, and so is an empty value.
    // Quoting makes no difference, because the text is compared and not a YAML type.
    std::optional<bool> Boolean(const YAML::Node& node) {
        const auto text = Text(node);
        if (!text) return std::nullopt;
        if (*text == "true" || *text == "yes" || *text == "on") return true;
        if (*text == "false" || *text == "no" || *text == "off") return false;
        Error(node, "'" + *text + "' is not true or false");
        return std::nullopt;
    }

    // Gives all `count` numbers or nothing. The first unreadable item drops the whole list, so no
    // rectangle or point is built from part of its numbers.
    std::optional<std::vector<int>> Integers(const YAML::Node& node, std::size_t count, const char* what) {
        if (!node.IsSequence() || node.size() != count) {
            Error(node, std::string(what) + " is a list of " + std::to_string(count) + " whole numbers");
            return std::nullopt;
        }
        std::vector<int> values;
        for (const auto& item : node) {
            const auto value = Integer(item);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        return values;
    }

    std::optional<ArchiveRect> Rect(const YAML::Node& node) {
        const auto values = Integers(node, 4, "a rectangle ([left, top, right, bottom])");
        if (!values) return std::nullopt;
        return ArchiveRect{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
    }

    std::optional<ArchivePoint> Point(const YAML::Node& node) {
        const auto values = Integers(node, 2, "a point or size");
        if (!values) return std::nullopt;
        return ArchivePoint{(*values)[0], (*values)[1]};
    }

    // Makes a handler that reads a value with the member function `parse` and stores it in
    // `field`. The field is held by reference and has to outlive the table the handler is put in.
    template <class T, class Parse>
    Handler Set(std::optional<T>& field, Parse parse) {
        return [this, &field, parse](const YAML::Node& node) {
            // This tests whether a value was read, not the value itself: a Boolean that reads as
            // false is stored as false. After a failed read the field keeps what it had, and the
            // error is already noted.
            if (auto value = (this->*parse)(node)) field = *value;
        };
    }

    // The settings go into optional fields, so one left out of the text can be told from one set
    // to empty, 0 or false.
    void Plugin(const YAML::Node& node, DocumentSource& d) {
        Mapping(node,
                {
                    {"id", Set(d.pluginId, &Walker::Text)},
                    {"product", Set(d.productName, &Walker::Text)},
                    {"vendor", Set(d.vendorName, &Walker::Text)},
                    {"about", Set(d.aboutText, &Walker::Text)},
                    {"text-2", Set(d.pluginText2, &Walker::Text)},
                    {"options", [&](const YAML::Node& value) { d.optionFlags = Options(value); }},
                    {"programs", Set(d.programCount, &Walker::Integer)},
                    {"panel-size", Set(d.panelSize, &Walker::Point)},
                    {"can-mono", Set(d.canMono, &Walker::Boolean)},
                    {"editor-text-1", Set(d.editorText1, &Walker::Text)},
                    {"editor-text-2", Set(d.editorText2, &Walker::Text)},
                    {"editor-flag", Set(d.editorFlag1, &Walker::Boolean)},
                    {"edit-mode", Set(d.editMode, &Walker::Boolean)},
                    {"private-copy", Set(d.privateCopyOption, &Walker::Boolean)},
                },
                "the plug-in settings");
    }

    /// A carried file: its path, or the path the patch stores and the file it is read from.
    /// False, with the error given, when the entry is neither.
    bool CarriedFile(const YAML::Node& node, EmbeddedFileSource& file) {
        file.mark = MarkOf(node);
        if (node.IsMap()) {
            Mapping(node,
                    {
                        {"path", [&](const YAML::Node& value) { file.path = Text(value).value_or(""); }},
                        {"file", [&](const YAML::Node& value) { file.file = Text(value).value_or(""); }},
                    },
                    "a carried file");
            // Both keys are required in the mapping form. A missing key and a value that could not
            // be read both leave the text empty and end in the error below.
            if (!file.path.empty() && !file.file.empty()) return true;
            Error(node, "a carried file is its path, or {path: STORED, file: PATH}");
            return false;
        }
        const auto path = Text(node);
        // The short form fills the stored path alone and leaves `file` as it was.
        if (path) file.path = *path;
        return path.has_value();
    }

    /// A skin: its folder, or its folder and the pictures to store first.
    void Skin(const YAML::Node& node, SkinSource& skin) {
        skin.mark = MarkOf(node);
        if (node.IsMap()) {
            Mapping(node,
                    {
                        {"folder", [&](const YAML::Node& value) { skin.folder = Text(value).value_or(""); }},
                        {"pictures",
                         [&](const YAML::Node& value) {
                             // A picture name that cannot be read is kept as empty text; its error
                             // has been noted by Text.
                             for (const auto& item : Sequence(value)) skin.pictures.push_back(Text(item).value_or(""));
                         }},
                    },
                    "a skin");
        } else {
            skin.folder = Text(node).value_or("");
        }
        // One test covers a missing folder key, an empty value and a value of the wrong shape,
        // since each of them leaves the folder empty.
        if (skin.folder.empty()) Error(node, "a skin is the path of its folder, or {folder: PATH, pictures: [NAME, ...]}");
    }

    /// Option flags by name; other bits as numbers.
    int Options(const YAML::Node& node) {
        // Combines the entries bit by bit: [instrument, stereo-outputs, 0x10] gives 1 | 2 | 16 =
        // 19. An empty list gives 0. A word that is not one of the two names goes to Integer,
        // which reports it as no whole number, and the other entries still count.
        int flags = 0;
        for (const auto& item : Sequence(node)) {
            const auto text = Text(item);
            if (!text) continue;
            if (*text == "instrument") {
                flags |= 1;
            } else if (*text == "stereo-outputs") {
                flags |= 2;
            } else if (const auto bits = Integer(item)) {
                flags |= *bits;
            }
        }
        return flags;
    }

    // `fields` arrives with the caller's extra keys and is completed here; a key of the same name
    // would be replaced by the one set here. The handlers refer to `m` and to locals of this call,
    // which is sound because Mapping runs them before it returns.
    void Module(const YAML::Node& node, ModuleSource& m, ModuleFields fields) {
        m.mark = MarkOf(node);
        // Creates the container at the first key that needs it and gives back the same one
        // afterwards, so container keys may come in any order.
        auto container = [&m]() -> ContainerSource& {
            if (m.container == nullptr) m.container = std::make_unique<ContainerSource>();
            return *m.container;
        };
        if (m.type == "Container") container().mark = m.mark;
        fields["label"] = [&](const YAML::Node& v) { m.label = Text(v).value_or(""); };
        fields["title"] = Set(m.title, &Walker::Text);
        fields["mute"] = [&](const YAML::Node& v) { m.mute = Boolean(v).value_or(false); };
        fields["position"] = Set(m.position, &Walker::Rect);
        fields["panel"] = Set(m.panel, &Walker::Rect);
        fields["values"] = [&](const YAML::Node& v) { PlugTexts(v, m.values, "values are"); };
        fields["plug-names"] = [&](const YAML::Node& v) { PlugTexts(v, m.plugNames, "plug names are"); };
        fields["link-directions"] = [&](const YAML::Node& v) {
            PlugTexts(v, m.linkDirections, "link directions are");
            // The directions are checked after they are all stored, and a wrong one is reported at
            // its plug name, as that is the place PlugTexts keeps.
            for (const auto& direction : m.linkDirections) {
                if (direction.value != "in" && direction.value != "out") {
                    errors_.push_back({direction.mark, "a link direction is 'in' (into the container) or 'out', not '" +
                                                           direction.value + "'"});
                }
            }
        };
        fields["caption"] = Set(m.caption, &Walker::Text);
        fields["scroll-bars"] = [&](const YAML::Node& v) { m.scrollBars = ScrollBars(v); };
        fields["appearance"] = Set(m.appearance, &Walker::Integer);
        // The number passed to Members is how many whole numbers follow the name: one for a page,
        // three for a link, none for a member.
        fields["pages"] = [&](const YAML::Node& v) { Members(v, m.pages, 1, "a page is [object, tab number]"); };
        fields["links"] = [&](const YAML::Node& v) {
            Members(v, m.links, 3, "a link is [module, feature number, property number, link kind]");
        };
        fields["members"] = [&](const YAML::Node& v) {
            Members(v, m.members, 0, "a member is the label or title of an object of the container");
        };
        fields["plugs"] = [&](const YAML::Node& v) { RawPlugs(v, m); };
        fields["control-number"] = Set(m.controlNumber, &Walker::Integer);
        fields["hint"] = Set(m.hint, &Walker::Text);
        fields["midi-controller"] = Set(m.midiController, &Walker::Integer);
        fields["midi-nrpn"] = Set(m.midiNrpn, &Walker::Integer);
        fields["programs"] = [&](const YAML::Node& v) { ProgramValues(v, m); };
        fields["reference"] = Set(m.reference, &Walker::Text);
        // Like the container, the sequencer part comes into being with the first of its keys, so a
        // module without such keys has none.
        const auto sequencer = [&m]() -> SequencerSource& { return m.sequencer ? *m.sequencer : m.sequencer.emplace(); };
        fields["tempo"] = [&, sequencer](const YAML::Node& v) { sequencer().tempo = Number(v); };
        fields["song-mode"] = [&, sequencer](const YAML::Node& v) { sequencer().songMode = Boolean(v); };
        fields["song"] = [&, sequencer](const YAML::Node& v) {
            // Creating the list before reading it makes "song: []" an existing song without
            // entries, as opposed to no song. An entry that cannot be read holds its place as -1.
            auto& song = sequencer().song.emplace();
            for (const auto& item : Sequence(v)) song.push_back(Integer(item).value_or(-1));
        };
        fields["current-pattern"] = [&, sequencer](const YAML::Node& v) { sequencer().currentPattern = Integer(v); };
        fields["patterns"] = [&, sequencer](const YAML::Node& v) { Patterns(v, sequencer().patterns); };
        // The hosted plug-in part is likewise created by the first of its three keys.
        const auto plugin = [&m]() -> HostedPluginSource& { return m.hostedPlugin ? *m.hostedPlugin : m.hostedPlugin.emplace(); };
        fields["plugin-file"] = [&, plugin](const YAML::Node& v) { plugin().file = Text(v); };
        fields["plugin-id"] = [&, plugin](const YAML::Node& v) { plugin().id = Integer(v); };
        fields["plugin-state"] = [&, plugin](const YAML::Node& v) {
            plugin().state = Text(v);
            plugin().stateMark = MarkOf(v);
        };
        fields["flags"] = [&, container](const YAML::Node& v) { container().flags = Integer(v); };
        fields["skin"] = [&, container](const YAML::Node& v) { container().skin = Text(v); };
        fields["structure-view"] = [&, container](const YAML::Node& v) { container().structureView = Rect(v); };
        fields["panel-scroll"] = [&, container](const YAML::Node& v) { container().panelScroll = Point(v); };
        fields["structure-scroll"] = [&, container](const YAML::Node& v) { container().structureScroll = Point(v); };
        fields["current-program"] = [&, container](const YAML::Node& v) { container().currentProgram = Integer(v); };
        fields["program-names"] = [&, container](const YAML::Node& v) { ProgramNames(v, container()); };
        fields["modules"] = [&, container](const YAML::Node& v) {
            ContainerSource& inside = container();
            for (const auto& item : Sequence(v)) {
                // The reference to `child` stays valid while the child is read, because nested
                // modules are added to the child's own container and not to this list.
                ModuleSource& child = inside.modules.emplace_back();
                ModuleFields childFields;
                childFields["type"] = [&](const YAML::Node& t) { TypeOf(t, child); };
                // The type is read ahead of the other keys, since it may stand anywhere in the
                // mapping and Module needs it at its start. The handler above is still required,
                // or Mapping would report "type" as unknown. IsMap comes first because indexing a
                // scalar makes yaml-cpp throw.
                if (item.IsMap() && item["type"]) TypeOf(item["type"], child);
                // The module is walked even without a type, so that the mistakes inside it are
                // reported in the same run.
                if (child.type.empty()) Error(item, "a module needs a 'type' (a registered module type name)");
                Module(item, child, std::move(childFields));
            }
        };
        fields["connections"] = [&, container](const YAML::Node& v) {
            ContainerSource& inside = container();
            // Connections are split into names without looking the modules up, so they may stand
            // before "modules" in the text.
            for (const auto& item : Sequence(v)) Connection(item, inside);
        };
        Mapping(node, fields, "a module");
    }

    void TypeOf(const YAML::Node& node, ModuleSource& m) {
        m.type = Text(node).value_or("");
        m.typeMark = MarkOf(node);
        // This runs a second time when Mapping reaches the "type" key. The null check then keeps
        // the container already filled by keys that stood before it, such as "modules".
        if (m.type == "Container" && m.container == nullptr) m.container = std::make_unique<ContainerSource>();
    }

    /// A mapping of plug names to texts; `what` starts the message for another shape.
    void PlugTexts(const YAML::Node& node, std::vector<ValueSource>& texts, const std::string& what) {
        // Unlike an empty list, an empty value is an error here, because a null node is not a
        // mapping.
        if (!node.IsMap()) {
            Error(node, what + " a mapping of plug names to values");
            return;
        }
        for (const auto& entry : node) {
            const auto value = Text(entry.second);
            if (!value) continue;
            // Keys do not pass through Text, so the plug name is converted here to the same
            // encoding as its value before it is split. The place kept is that of the name.
            texts.push_back({PlugName::Parse(Utf8ToPatchText(entry.first.Scalar())), *value, MarkOf(entry.first)});
        }
    }

    /// The objects a panel object refers to: each a name followed by `numbers` whole numbers,
    /// or a name alone when there are none.
    void Members(const YAML::Node& node, std::vector<MemberSource>& members, std::size_t numbers, const char* form) {
        for (const auto& item : Sequence(node)) {
            MemberSource& member = members.emplace_back();
            member.mark = MarkOf(item);
            const bool alone = numbers == 0 && item.IsScalar();
            // With 3 numbers, [Osc, 1, 0, 2] has the required 4 items. With none, a bare name is
            // the one accepted form; the last condition refuses [Osc], whose single item would
            // otherwise match 0 + 1.
            if (!alone && (!item.IsSequence() || item.size() != numbers + 1 || numbers == 0)) {
                Error(item, form);
                continue;
            }
            member.name = Text(alone ? item : item[0]).value_or("");
            // Item 0 is the name, so the numbers start at 1. One that cannot be read becomes 0,
            // which keeps those after it in their places.
            for (std::size_t i = 1; !alone && i <= numbers; ++i) member.numbers.push_back(Integer(item[i]).value_or(0));
        }
    }

    /// A sub panel's scroll bars by name, or their number.
    std::optional<int> ScrollBars(const YAML::Node& node) {
        // The mode is the position of the name in kScrollBarModes. Text that matches no name goes
        // on to Integer, which takes a number or reports the error.
        for (int mode = 0; mode < static_cast<int>(std::size(kScrollBarModes)); ++mode) {
            if (node.IsScalar() && node.Scalar() == kScrollBarModes[mode]) return mode;
        }
        return Integer(node);
    }

    void RawPlugs(const YAML::Node& node, ModuleSource& m) {
        // The list is created even when it stays empty, so "plugs: []" differs from leaving the
        // key out.
        auto& plugs = m.rawPlugs.emplace();
        for (const auto& item : Sequence(node)) {
            RawPlugSource& plug = plugs.emplace_back();
            plug.mark = MarkOf(item);
            // The entry must be exactly a pair. The range check notes an error without stopping,
            // so the value beside a wrong id is still read.
            if (item.IsSequence() && item.size() == 2) {
                const auto id = Integer(item[0]);
                if (id && (*id < 0 || *id > 0xFFFF)) Error(item[0], "a plug id is a number from 0 to 65535");
                plug.id = id.value_or(0);
                plug.value = Text(item[1]).value_or("");
            } else {
                Error(item, "a stored plug is written [id, value]");
            }
        }
    }

    std::optional<double> Number(const YAML::Node& node) {
        const auto text = Text(node);
        if (!text) return std::nullopt;
        double value = 0;
        // std::from_chars ignores the locale, so the decimal sign is a point everywhere: "120.5"
        // is read whole, while "120,5" stops at the comma and is refused.
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size() || text->empty()) {
            Error(node, "'" + *text + "' is not a number");
            return std::nullopt;
        }
        return value;
    }

    /// Patterns by number, each a mapping of "steps" and its lines of text.
    void Patterns(const YAML::Node& node, std::vector<PatternSource>& patterns) {
        if (!node.IsMap()) {
            Error(node, "patterns are a mapping of pattern numbers (from 0) to their steps");
            return;
        }
        for (const auto& entry : node) {
            const auto number = Integer(entry.first);
            if (!number) continue;
            // The pattern is added before its content is checked, so one of the wrong shape stays
            // in the list without steps or lines.
            PatternSource& pattern = patterns.emplace_back();
            pattern.number = *number;
            pattern.mark = MarkOf(entry.first);
            if (!entry.second.IsMap()) {
                Error(entry.second, "a pattern is a mapping of 'steps' and lines of steps");
                continue;
            }
            for (const auto& line : entry.second) {
                // Every key but "steps" is taken as the name of a line and kept with its place;
                // whether such a line exists is not decided here.
                const std::string key = line.first.Scalar();
                if (key == "steps") {
                    pattern.steps = Integer(line.second);
                } else if (const auto text = Text(line.second)) {
                    pattern.lines.push_back({key, *text, MarkOf(line.first)});
                }
            }
        }
    }

    void ProgramValues(const YAML::Node& node, ModuleSource& m) {
        if (!node.IsMap()) {
            Error(node, "programs are a mapping of program numbers (from 0) to values");
            return;
        }
        for (const auto& entry : node) {
            // The word "all" stands for every program and is stored as kAll in place of a number.
            // Key and value are both read before either is tested, so an entry wrong in both gives
            // both errors.
            const bool all = entry.first.IsScalar() && entry.first.Scalar() == "all";
            const auto program = all ? std::optional<int>(ProgramValueSource::kAll) : Integer(entry.first);
            const auto value = Text(entry.second);
            if (program && value) m.programValues.push_back({*program, *value, MarkOf(entry.first)});
        }
    }

    // The two shapes fill different fields. A list gives the complete set of names, while a
    // mapping gives changes to single programs: {3: Lead} sets programNameChanges[3] to "Lead" and
    // leaves programNames unset.
    void ProgramNames(const YAML::Node& node, ContainerSource& c) {
        if (node.IsSequence()) {
            auto& names = c.programNames.emplace();
            // An unreadable name is kept as empty text, so the names after it do not move up to
            // another program.
            for (const auto& item : node) names.push_back(Text(item).value_or(""));
            return;
        }
        if (!node.IsMap()) {
            Error(node, "program names are a list of all names, or a mapping of program numbers to names");
            return;
        }
        for (const auto& entry : node) {
            const auto program = Integer(entry.first);
            const auto name = Text(entry.second);
            if (program && name) c.programNameChanges[*program] = *name;
        }
    }

    // Splits at the first " -> " and each side at its first dot. In "Osc.Out -> Filter.In" the
    // arrow is found at 7, so the left end is "Osc.Out" and the right one starts at 7 + 4 = 11. A
    // plug name may contain dots, as "Osc.Out.L" is plug "Out.L" of "Osc"; a module name cannot.
    void Connection(const YAML::Node& node, ContainerSource& c) {
        const auto text = Text(node);
        if (!text) return;
        const std::size_t arrow = text->find(" -> ");
        const auto end = [&](const std::string& part, PlugRef& ref) {
            const std::size_t dot = part.find('.');
            // Both names are required: ".Out" has no module and "Osc." has no plug.
            if (dot == std::string::npos || dot == 0 || dot + 1 == part.size()) return false;
            ref.module = part.substr(0, dot);
            ref.plug = PlugName::Parse(part.substr(dot + 1));
            return true;
        };
        ConnectionSource connection;
        connection.mark = MarkOf(node);
        // The missing arrow has to be tested first, because the positions computed after it make
        // sense only when one was found.
        if (arrow == std::string::npos || !end(text->substr(0, arrow), connection.from) ||
            !end(text->substr(arrow + 4), connection.to)) {
            Error(node, "a connection is written \"Module.Plug -> Module.Plug\", not '" + *text + "'");
            return;
        }
        c.connections.push_back(std::move(connection));
    }

    std::vector<SourceError>& errors_;
};

}  // namespace

// Writes the forms that Parse reads. A position wins over the name, giving "#3"; a first
// occurrence is the bare name "In", and a second one is "In#2".
std::string PlugName::Text() const {
    if (position >= 0) return "#" + std::to_string(position);
    return occurrence > 1 ? name + "#" + std::to_string(occurrence) : name;
}

// Splits at the last '#': "#3" is the plug at position 3, "In#2" the second plug named "In", and
// "A#1#2" the second one named "A#1". Text whose ending is no usable number is a plain name as a
// whole, which is why the name is filled first and the early returns leave it so.
PlugName PlugName::Parse(const std::string& text) {
    PlugName plug;
    plug.name = text;
    const std::size_t hash = text.rfind('#');
    if (hash == std::string::npos || hash + 1 == text.size()) return plug;
    int number = 0;
    const char* first = text.data() + hash + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // Trailing letters, a negative number or one too large for an int leave the whole text as the
    // name, so "C#x" is a plug called "C#x".
    if (error != std::errc() || end != last || number < 0) return plug;
    if (hash == 0) {
        plug.name.clear();
        plug.position = number;
    } else if (number >= 1) {
        // Occurrences count from 1, so "In#0" gets here with neither branch taken and keeps its
        // '#', whereas "#0" above is a valid position.
        plug.name = text.substr(0, hash);
        plug.occurrence = number;
    }
    return plug;
}

// Answers whether the text had no errors. Lists in `document` are appended to and not cleared
// first, so pass a fresh one; after false it may be partly filled.
bool SourceReader::Read(const std::string& text, DocumentSource& document) {
    errors_.clear();
    try {
        // The text is parsed completely before the walk begins, so a syntax error leaves
        // `document` untouched and is the single error reported.
        Walker(errors_).Document(YAML::Load(text), document);
    } catch (const YAML::Exception& e) {
        // An exception thrown during the walk also ends here and is added after the errors found
        // up to then.
        errors_.push_back({{e.mark.line + 1, e.mark.column + 1}, e.msg});
    }
    return errors_.empty();
}
