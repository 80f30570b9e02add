/*
 * Turns a document in memory into indented YAML text, built line by line in a string stream.
 * Strings of the document pass through Scalar or FlowScalar, which choose the plain or the quoted
 * form and convert to UTF-8 where needed. Module and Container call each other, so nested
 * containers are followed as deep as they go, and the depth argument alone fixes the indentation
 * that expresses the nesting. WriteSource puts notes, plug-in settings, files and skins first and
 * then the root module, whose keys stand at the left margin.
 */
#include "tool/SourceWriter.h"

#include <cstdio>
#include <sstream>

#include "tool/SourceText.h"

namespace {

/// True when the text reads back as itself without quotes; inside a flow list (`flow`) it
/// must also hold none of the characters that end or nest items there.
bool IsPlain(const std::string& text, bool flow) {
    // A name such as "a,b" is fine on a line of its own, but inside [a,b, 1] it would split into
    // two items.
    if (flow && text.find_first_of(",[]{}") != std::string::npos) return false;
    // YAML reads these words, and an empty value, as null rather than as text. Returning here for
    // empty text also lets the checks below use front() and back().
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") return false;
    // Outer spaces would be trimmed, ": " or a final colon would make a mapping key, and " #"
    // would start a comment. A colon or hash inside a word, as in "a:b", does no harm.
    if (text.front() == ' ' || text.back() == ' ' || text.find(": ") != std::string::npos ||
        text.find(" #") != std::string::npos || text.back() == ':') {
        return false;
    }
    // A dash marks a list item only when a space or nothing follows, so "-5" stays plain while "-
    // x" is quoted.
    const bool dashAlone = text.front() == '-' && (text.size() == 1 || text[1] == ' ');
    if (dashAlone || std::string("?:,[]{}#&*!|>'\"%@`").find(text.front()) != std::string::npos) return false;
    // Whatever is not printable ASCII goes to the quoted form, which is where escapes and the
    // conversion to UTF-8 happen.
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}

/// A patch string as a YAML scalar: plain when it reads back as itself, else double-quoted.
std::string ScalarIn(const std::string& patchText, bool flow) {
    // Plain text is pure ASCII, the same bytes in the code page and in UTF-8, so it needs no
    // conversion.
    if (IsPlain(patchText, flow)) return patchText;
    std::string out = "\"";
    for (unsigned char c : PatchTextToUtf8(patchText)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // Only control bytes are escaped by number, such as 0x01 as \x01. Bytes from 0x80
                // up are parts of UTF-8 characters and must go out untouched, since escaping them
                // one by one would name different characters.
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Scalar(const std::string& patchText) { return ScalarIn(patchText, false); }
/// A patch string as an item of a flow list.
std::string FlowScalar(const std::string& patchText) { return ScalarIn(patchText, true); }

/// A flow list of a scalar and numbers: "[name, 1, 2]".
std::string FlowList(const std::string& first, const std::vector<int>& numbers) {
    std::string text = "[" + FlowScalar(first);
    for (int number : numbers) text += ", " + std::to_string(number);
    return text + "]";
}

std::string Rect(const ArchiveRect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

std::string Point(const ArchivePoint& p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; }

std::string Flag(bool value) { return value ? "true" : "false"; }

class Writer {
public:
    std::ostringstream out;

    // Each depth is two spaces. The depth must not be negative, because the product becomes a
    // string length.
    void Line(int depth, const std::string& text) { out << std::string(depth * 2, ' ') << text << '\n'; }

    // An absent value leaves no line at all, while a present one is written even if it is zero,
    // false or empty, so the text keeps the two apart.
    template <class T, class Format>
    void Optional(int depth, const char* key, const std::optional<T>& value, Format format) {
        if (value) Line(depth, std::string(key) + ": " + format(*value));
    }

    /// The plug-in settings, without their heading.
    void Plugin(const DocumentSource& d) {
        Optional(1, "id", d.pluginId, Scalar);
        Optional(1, "product", d.productName, Scalar);
        Optional(1, "vendor", d.vendorName, Scalar);
        Optional(1, "about", d.aboutText, Scalar);
        Optional(1, "text-2", d.pluginText2, Scalar);
        // The two lowest bits have names and the remaining bits are kept together as one number: 7
        // gives [instrument, stereo-outputs, 4], and 0 gives [].
        Optional(1, "options", d.optionFlags, [](int flags) {
            std::string list;
            const auto add = [&list](const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
            if (flags & 1) add("instrument");
            if (flags & 2) add("stereo-outputs");
            if (flags & ~3) add(std::to_string(flags & ~3));
            return "[" + list + "]";
        });
        Optional(1, "programs", d.programCount, [](int n) { return std::to_string(n); });
        Optional(1, "panel-size", d.panelSize, Point);
        Optional(1, "can-mono", d.canMono, Flag);
        Optional(1, "editor-text-1", d.editorText1, Scalar);
        Optional(1, "editor-text-2", d.editorText2, Scalar);
        Optional(1, "editor-flag", d.editorFlag1, Flag);
        Optional(1, "edit-mode", d.editMode, Flag);
        Optional(1, "private-copy", d.privateCopyOption, Flag);
    }

    // `depth` is where the module's keys stand. The list dash goes one level further out, so that
    // "type" after "- " lines up with the keys below it. The root has neither dash nor type, which
    // also keeps its depth of 0 from becoming -1.
    void Module(int depth, const ModuleSource& m, bool root) {
        if (!root) Line(depth - 1, "- type: " + Scalar(m.type));
        if (!m.label.empty()) Line(depth, "label: " + Scalar(m.label));
        Optional(depth, "title", m.title, Scalar);
        if (m.mute) Line(depth, "mute: true");
        Optional(depth, "position", m.position, Rect);
        Optional(depth, "panel", m.panel, Rect);
        Optional(depth, "reference", m.reference, Scalar);
        Optional(depth, "caption", m.caption, Scalar);
        Optional(depth, "scroll-bars", m.scrollBars, [](int mode) {
            // A mode outside the table is written as its number, so it is neither lost nor used as
            // an index.
            const bool named = mode >= 0 && mode < static_cast<int>(std::size(kScrollBarModes));
            return named ? std::string(kScrollBarModes[mode]) : std::to_string(mode);
        });
        Optional(depth, "appearance", m.appearance, [](int n) { return std::to_string(n); });
        for (const auto& [key, members] : {std::pair{"pages", &m.pages}, std::pair{"links", &m.links},
                                           std::pair{"members", &m.members}}) {
            if (members->empty()) continue;
            Line(depth, std::string(key) + ":");
            for (const auto& member : *members) {
                // A member without numbers is a bare name; one with numbers becomes a list such as
                // [name, 1, 2].
                Line(depth + 1, "- " + (member.numbers.empty() ? Scalar(member.name) : FlowList(member.name, member.numbers)));
            }
        }
        Optional(depth, "control-number", m.controlNumber, [](int n) { return std::to_string(n); });
        Optional(depth, "hint", m.hint, Scalar);
        if (!m.programValues.empty()) {
            Line(depth, "programs:");
            for (const auto& value : m.programValues) {
                const std::string program =
                    value.program == ProgramValueSource::kAll ? "all" : std::to_string(value.program);
                Line(depth + 1, program + ": " + Scalar(value.value));
            }
        }
        if (m.sequencer) Sequencer(depth, *m.sequencer);
        if (m.hostedPlugin) {
            Optional(depth, "plugin-file", m.hostedPlugin->file, Scalar);
            Optional(depth, "plugin-id", m.hostedPlugin->id, [](int n) { return std::to_string(n); });
            Optional(depth, "plugin-state", m.hostedPlugin->state, Scalar);
        }
        if (m.rawPlugs) {
            Line(depth, "# Its type does not describe its plugs here: they are listed as stored, [id, value],");
            Line(depth, "# and connections name them by position (\"#0\", \"#1\" ...).");
            Line(depth, "plugs:");
            for (const auto& plug : *m.rawPlugs) {
                Line(depth + 1, "- [" + std::to_string(plug.id) + ", " + FlowScalar(plug.value) + "]");
            }
        }
        // The container's keys go at the same depth as the module's own, so both form one mapping.
        if (m.container != nullptr) Container(depth, *m.container);
        for (const auto& [key, texts] : {std::pair{"values", &m.values}, std::pair{"plug-names", &m.plugNames},
                                         std::pair{"link-directions", &m.linkDirections}}) {
            if (texts->empty()) continue;
            Line(depth, std::string(key) + ":");
            // The key needs quoting as much as the value does: a plug named by position, "#0",
            // would otherwise turn the line into a comment.
            for (const auto& text : *texts) Line(depth + 1, Scalar(text.plug.Text()) + ": " + Scalar(text.value));
        }
    }

    void Sequencer(int depth, const SequencerSource& s) {
        // The shortest exact form loses nothing of the tempo and still writes 120.0 as 120.
        Optional(depth, "tempo", s.tempo, ExactNumber);
        Optional(depth, "song-mode", s.songMode, Flag);
        Optional(depth, "song", s.song, [](const std::vector<int>& song) {
            std::string list;
            for (int entry : song) list += (list.empty() ? "" : ", ") + std::to_string(entry);
            return "[" + list + "]";
        });
        Optional(depth, "current-pattern", s.currentPattern, [](int n) { return std::to_string(n); });
        // Patterns are the last section, so leaving here skips nothing else.
        if (s.patterns.empty()) return;
        Line(depth, "patterns:");
        for (const auto& pattern : s.patterns) {
            Line(depth + 1, std::to_string(pattern.number) + ":");
            Optional(depth + 2, "steps", pattern.steps, [](int n) { return std::to_string(n); });
            for (const auto& line : pattern.lines) Line(depth + 2, Scalar(line.key) + ": " + Scalar(line.text));
        }
    }

    void Container(int depth, const ContainerSource& c) {
        Optional(depth, "flags", c.flags, [](int n) { return std::to_string(n); });
        Optional(depth, "skin", c.skin, Scalar);
        Optional(depth, "structure-view", c.structureView, Rect);
        Optional(depth, "panel-scroll", c.panelScroll, Point);
        Optional(depth, "structure-scroll", c.structureScroll, Point);
        Optional(depth, "current-program", c.currentProgram, [](int n) { return std::to_string(n); });
        // A full set of names is a list, where the position tells the program. Otherwise only the
        // changed names are written, each under its program number. When both are present, the
        // full list wins.
        if (c.programNames) {
            Line(depth, "program-names:");
            for (const auto& name : *c.programNames) Line(depth + 1, "- " + (name.empty() ? "\"\"" : Scalar(name)));
        } else if (!c.programNameChanges.empty()) {
            Line(depth, "program-names:");
            for (const auto& [program, name] : c.programNameChanges) {
                Line(depth + 1, std::to_string(program) + ": " + (name.empty() ? "\"\"" : Scalar(name)));
            }
        }
        if (!c.modules.empty()) {
            Line(depth, "modules:");
            // Two levels deeper: with "modules:" at depth 0, "- type:" stands at depth 1 and the
            // module's other keys at depth 2.
            for (const auto& module : c.modules) Module(depth + 2, module, false);
        }
        if (!c.connections.empty()) {
            Line(depth, "connections:");
            for (const auto& k : c.connections) {
                // Both ends are joined before quoting, so the whole connection is a single scalar
                // even when a module name needs quotes.
                const std::string text = k.from.module + "." + k.from.plug.Text() + " -> " + k.to.module + "." + k.to.plug.Text();
                Line(depth + 1, "- " + Scalar(text));
            }
        }
    }
};

}  // namespace

std::string WriteSource(const DocumentSource& document, const std::vector<std::string>& notes) {
    Writer writer;
    // A note has to be a single line, as only its start receives the hash.
    for (const auto& note : notes) writer.Line(0, "# NOTE: " + note);
    // The settings go to a writer of their own first, because the heading is wanted only if at
    // least one of them is present.
    Writer settings;
    settings.Plugin(document);
    if (!settings.out.str().empty()) writer.out << "plugin:\n" << settings.out.str();
    if (!document.files.empty()) {
        writer.Line(0, "files:");
        for (const auto& file : document.files) {
            // An entry without a separate file name takes the short form, just its path; otherwise
            // it becomes a mapping with "path" and "file". Skins below follow the same pattern,
            // depending on whether they list pictures.
            if (file.file.empty()) {
                writer.Line(1, "- " + Scalar(file.path));
                continue;
            }
            writer.Line(1, "- path: " + Scalar(file.path));
            writer.Line(2, "file: " + Scalar(file.file));
        }
    }
    if (!document.skins.empty()) {
        writer.Line(0, "skins:");
        for (const auto& skin : document.skins) {
            if (skin.pictures.empty()) {
                writer.Line(1, "- " + Scalar(skin.folder));
                continue;
            }
            writer.Line(1, "- folder: " + Scalar(skin.folder));
            writer.Line(2, "pictures:");
            for (const auto& picture : skin.pictures) writer.Line(3, "- " + Scalar(picture));
        }
    }
    // The root's keys share the left margin with "plugin", "files" and "skins". Its "programs"
    // stays distinct from the plug-in setting of the same name, which is indented under "plugin:".
    writer.Module(0, document.root, true);
    return writer.out.str();
}
