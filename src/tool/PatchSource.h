#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/archive/ArchiveGeometry.h"

// The readable form of a patch, between its text and the document: what `build` reads from a
// source and `dump` writes. Every field left empty means "what a new object gets", which is why
// a short source still makes a full patch. Marks keep the place in the source text so that every
// error can name it.

/// The names of a sub panel's scroll-bar modes, by number.
inline constexpr const char* kScrollBarModes[] = {"Auto", "None", "Enable"};

/// A place in a source text, counted from 1; line 0 means "not from a source".
struct SourceMark {
    int line = 0;
    int column = 0;
};

/// One plug of a module as a source names it: by its name, by its name and which of the plugs
/// with that name (from 1), or by its position in the module's plug list (from 0) for modules
/// whose plugs have no names.
struct PlugName {
    std::string name;
    int occurrence = 0;
    int position = -1;

    /// "Name", "Name#2" or "#3".
    std::string Text() const;
    /// Reads the forms Text() writes; a name that merely ends in "#word" stays a name.
    static PlugName Parse(const std::string& text);
};

/// One end of a connection: a module of the container (its label or unique title) and a plug.
struct PlugRef {
    std::string module;
    PlugName plug;
};

struct ConnectionSource {
    PlugRef from;
    PlugRef to;
    SourceMark mark;
};

/// A text given for one plug after the connections are made: its value (which so wins over
/// values copied by connections), its own name, or the direction of its container link.
struct ValueSource {
    PlugName plug;
    std::string value;
    SourceMark mark;
};

/// A plug stored as it is, for modules whose type does not describe its plugs.
struct RawPlugSource {
    int id = 0;
    std::string value;
    SourceMark mark;
};

/// One value of a control's program memory.
struct ProgramValueSource {
    /// Stands for every program the control keeps.
    static constexpr int kAll = -1;
    int program = 0;
    std::string value;
    SourceMark mark;
};

/// An object a panel object refers to (a module or panel object of its container, by label or
/// title) and the numbers stored with it.
struct MemberSource {
    std::string name;
    std::vector<int> numbers;
    SourceMark mark;
};

/// A key of a module's own data with its text.
struct KeyedText {
    std::string key;
    std::string text;
    SourceMark mark;
};

/// One pattern of a sequencer: its step count and its steps as lines of text. A step
/// sequencer's lines are "notes" (a note number per step, "." for a rest, "~" after a note that
/// slides into the next step), "velocities", "modulation" and "reserved" (a number per step);
/// a drum sequencer's are its rows by abbreviation ("x" where the row sounds, "." where not),
/// or "words" (a number per step) for steps that hold more than rows.
struct PatternSource {
    int number = 0;
    std::optional<int> steps;
    std::vector<KeyedText> lines;
    SourceMark mark;
};

/// A pattern sequencer's own data: tempo, song and the patterns that differ from a new one's.
struct SequencerSource {
    std::optional<double> tempo;
    std::optional<bool> songMode;
    /// The song list from its first entry; the entries not given are -1.
    std::optional<std::vector<int>> song;
    std::optional<int> currentPattern;
    std::vector<PatternSource> patterns;
};

/// A hosted plug-in module's own data: which plug-in, and its state as stored, in base64.
struct HostedPluginSource {
    std::optional<std::string> file;
    std::optional<int> id;
    std::optional<std::string> state;
    SourceMark stateMark;
};

struct ModuleSource;

/// What a container holds besides its module fields.
struct ContainerSource {
    std::optional<int> flags;
    std::optional<std::string> skin;
    std::optional<ArchiveRect> structureView;
    std::optional<ArchivePoint> panelScroll;
    std::optional<ArchivePoint> structureScroll;
    /// A whole new list of program names...
    std::optional<std::vector<std::string>> programNames;
    /// ...or single names changed in the list a new container has.
    std::map<int, std::string> programNameChanges;
    std::optional<int> currentProgram;
    std::vector<ModuleSource> modules;
    std::vector<ConnectionSource> connections;
    SourceMark mark;
};

struct ModuleSource {
    std::string type;
    SourceMark mark;
    SourceMark typeMark;
    /// A label that connections may use instead of the title; it is not stored in the patch.
    std::string label;
    std::optional<std::string> title;
    bool mute = false;
    /// The box in the structure view.
    std::optional<ArchiveRect> position;
    /// The rectangle on the panel (controls, containers, keyboards).
    std::optional<ArchiveRect> panel;
    std::vector<ValueSource> values;
    /// Names of nameable plugs, set after the connections are made. A name also goes to the
    /// linked plug across a container boundary, unless that one is named too.
    std::vector<ValueSource> plugNames;
    /// Directions of container links ("in" or "out"), set after the connections are made. A
    /// direction also sets the linked plug to the other one, unless that one is set too.
    std::vector<ValueSource> linkDirections;
    /// Set when the module's plugs are listed as stored instead of made by its type.
    std::optional<std::vector<RawPlugSource>> rawPlugs;
    std::optional<int> controlNumber;
    std::optional<std::string> hint;
    std::optional<int> midiController;
    std::optional<int> midiNrpn;
    std::vector<ProgramValueSource> programValues;
    /// The library reference of an external module.
    std::optional<std::string> reference;
    /// Panel objects: the caption of a group box, the tab names of a tab box, the target of a
    /// sub panel.
    std::optional<std::string> caption;
    /// Sub panels: the scroll-bar mode, a number that kScrollBarModes names when it can.
    std::optional<int> scrollBars;
    /// Free controls and control groups: the appearance number.
    std::optional<int> appearance;
    /// Tab boxes: each object shown with its tab number.
    std::vector<MemberSource> pages;
    /// Free controls: each module linked with its feature, property and link kind numbers.
    std::vector<MemberSource> links;
    /// Control groups: the objects in the group.
    std::vector<MemberSource> members;
    /// Step and drum sequencers.
    std::optional<SequencerSource> sequencer;
    /// Hosted plug-ins.
    std::optional<HostedPluginSource> hostedPlugin;
    /// Present for containers.
    std::unique_ptr<ContainerSource> container;
};

/// A file carried inside the patch, read from disk when the patch is built.
struct EmbeddedFileSource {
    /// The path the patch stores, and by default where the file is read, relative to the source.
    std::string path;
    SourceMark mark;
    /// Where the file is read instead, when it lies elsewhere than `path` says.
    std::string file;
};

/// A skin carried inside the patch, read from its folder when the patch is built.
struct SkinSource {
    std::string folder;
    /// Pictures stored first, in this order; the others follow by name.
    std::vector<std::string> pictures;
    SourceMark mark;
};

/// The document-wide settings.
struct DocumentSource {
    std::optional<std::string> pluginId;
    std::optional<std::string> productName;
    std::optional<std::string> vendorName;
    std::optional<std::string> aboutText;
    std::optional<std::string> pluginText2;
    std::optional<int> optionFlags;
    std::optional<int> programCount;
    std::optional<ArchivePoint> panelSize;
    std::optional<bool> canMono;
    std::optional<std::string> editorText1;
    std::optional<std::string> editorText2;
    std::optional<bool> editorFlag1;
    std::optional<bool> editMode;
    std::optional<bool> privateCopyOption;
    std::vector<EmbeddedFileSource> files;
    std::vector<SkinSource> skins;
    /// The root container: its own fields, and the modules (among them the patch's container).
    ModuleSource root;
};

/// Something wrong with a source, at its place.
struct SourceError {
    SourceMark mark;
    std::string message;
};
