// Files written by older versions, assembled byte by byte around each version that changed the
// layout.
#include <gtest/gtest.h>

#include <map>

#include "document/archive/ArchiveTestSupport.h"
#include "document/model/CLine2.h"
#include "document/model/ModuleDocuments.h"
#include "support/PatchBuilder.h"

namespace {

/// Writes a small patch in the layout of a given file version: a root container holding one
/// patch container with two oscillators, optionally a slider and one connection.
class OldPatch {
public:
    explicit OldPatch(int version) : v(version) {}

    // The slider is written after both oscillators, as the last module of the patch.
    bool withSlider = false;
    /// 0: no connection; 1: a connection object of today; 2: an old connection object.
    int connection = 0;

    // Writing appends to the one stream and advances the object indices, so build a fresh OldPatch
    // for each file and call this once. The order of the ifs is the file's field order, which is
    // why a field that existed only for a while, such as the 180 bytes of versions 21 to 47, is
    // written in the middle.
    std::vector<std::uint8_t> Bytes() {
        // LoadDocument gets nothing but the bytes, so the file states its own version here.
        s.Dword(v);
        if (v > 82) s.Word(0);
        if (v >= 16 && v <= 48) String("");
        if (v >= 21 && v <= 47) s.Chars(std::string(180, '\0'));
        String("");
        if (v >= 9) s.Dword(0);
        if (v >= 20) s.Dword(1);
        if (v >= 45) s.Dword(0);
        if (v >= 56) {
            String("ABCD");
            if (v >= 62) String("");
            // The comma keeps both writes under the one if.
            if (v >= 58) s.Dword(0), String("about");
            if (v >= 64) s.Dword(1);
            if (v >= 57) s.Dword(400).Dword(300);
            if (v >= 69) {
                s.Dword(1).Dword(16);
                if (v >= 71) String("Vendor");
                if (v >= 86) String("");
                // Between versions 86 and 94399 two empty strings stand between vendor and
                // product; at 94710 only the one from version 86 is left.
                if (v < 94400) String("");
                String("Product");
            }
            s.Dword(0);
        }
        Container("Root", [this] {
            Count(1);
            Container("Patch", [this] { PatchChildren(); });
        });
        if (v >= 11 && v <= 15) String("");
        return s.bytes();
    }

private:
    // The length is a single byte, so only short texts fit: 256 characters would be written as
    // length 0.
    void String(const std::string& text) { s.Byte(static_cast<uint8_t>(text.size())).Chars(text); }

    /// A new object of the class: its description the first time, its index after; answers the
    /// object's index.
    uint32_t NewObject(const std::string& name, uint16_t schema) {
        // Classes and objects draw on one counter, as in an MFC archive, and a new class takes its
        // number before its object does. The root's class is 1 and the root 2; the patch container
        // then writes 0x8001 and becomes 3; the first oscillator brings class 4 and object 5. A
        // skipped or extra number would make each later reference point at the wrong object.
        auto known = classes.find(name);
        if (known == classes.end()) {
            s.NewClass(schema, name);
            classes[name] = next++;
        } else {
            s.Word(static_cast<uint16_t>(0x8000 | known->second));
        }
        return next++;
    }
    void Reference(uint32_t index) { s.Word(static_cast<uint16_t>(index)); }

    void DocOb(int typeNumber) {
        // From version 79 the type is text, so a slider's 5 becomes "BI5"; before that it is a
        // plain integer.
        if (v >= 79) {
            String("BI" + std::to_string(typeNumber));
        } else if (v >= 8) {
            s.Dword(typeNumber);
        }
        if (v < 59) s.Word(0);
    }

    // The callback writes the plug count and the plugs, which sit between the type and the title.
    // From version 8 to 36 no type is written at all.
    template <class Plugs>
    void Module(int typeNumber, const std::string& title, Plugs plugs) {
        if (v >= 37) DocOb(typeNumber);
        plugs();
        String(title);
        if (v <= 7) s.Dword(typeNumber);
        s.Word(0);
        if (v >= 37) s.Dword(0).Dword(0).Dword(20).Dword(20);
    }

    /// A plug; `listsLine` makes it list the patch's one connection (created here when this is
    /// its first mention, as a writer does).
    uint32_t Plug(uint16_t id, const std::string& value, bool listsLine) {
        // Taken before anything nested is written, because the line and the far plug below advance
        // the counter.
        const uint32_t index = NewObject("CPlug2", 2);
        s.Word(id);
        String(value);
        if (v >= 36) {
            s.Word(listsLine ? 1 : 0);
            if (listsLine && lineIndex == 0) {
                // Must be set before the line is written, since the line refers back to this plug.
                // Without a slider this is object 8, the line becomes 10 and the far plug 11,
                // nested inside the line.
                outPlug = index;
                // The inner plug lists the line too, but lineIndex is set by then, so it writes a
                // reference and the nesting stops.
                LineObject([this] { inPlug = Plug(0, "5", true); });
            } else if (listsLine) {
                Reference(lineIndex);
            }
        }
        return index;
    }

    /// The connection object, today's or the old kind; `toEnd` writes its driven end.
    template <class ToEnd>
    void LineObject(ToEnd toEnd) {
        if (connection == 2) {
            lineIndex = NewObject("CLine", 1);
            if (v >= 8) s.Dword(42);
            s.Word(0);
            s.Dword(0).Dword(0).Dword(0).Dword(0);
        } else {
            lineIndex = NewObject("CLine2", 1);
            if (v >= 37) DocOb(42);
        }
        // The driving end comes first, then the driven one.
        Reference(outPlug);
        toEnd();
    }

    void Oscillator(const std::string& title, bool isSource) {
        const bool connected = connection != 0;
        Module(0, title, [&] {
            s.Word(2);
            if (isSource) {
                Plug(0, "5", false);
                const uint32_t out = Plug(1, "", connected);
                // Still zero only if the plug wrote no line: without a connection, or before
                // version 36, where the line comes later and needs this index.
                if (outPlug == 0) outPlug = out;
            } else if (connected && v >= 36) {
                // This oscillator's input was already written inside the line, within the first
                // oscillator, so only its index goes here. The source must therefore be written
                // first.
                Reference(inPlug);
                Plug(1, "", false);
            } else {
                inPlug = Plug(0, "5", false);
                Plug(1, "", false);
            }
        });
    }

    void Count(int count) {
        if (v >= 10) {
            s.Dword(count);
        } else {
            s.Word(static_cast<uint16_t>(count));
        }
    }

    void PatchChildren() {
        // The connection counts as a child even when only a reference to it follows.
        Count(2 + (withSlider ? 1 : 0) + (connection != 0 ? 1 : 0));
        NewObject("CUG", 1);
        Oscillator("Osc 1", true);
        NewObject("CUG", 1);
        Oscillator("Osc 2", false);
        if (withSlider) {
            NewObject("Ctl_Slider", 1);
            Module(5, "Slider", [this] { s.Word(0); });
            if (v >= 84) s.Dword(7);
            s.Dword(1).Qword(0x3FF8000000000000ull);  // one program: 1.5
            s.Dword(0).Dword(0).Dword(10).Dword(10);
            if (v >= 61) String("");
        }
        if (connection == 0) return;
        // From version 36 the line already stands inside a plug. Before that plugs list no lines,
        // so it is written out here, with both ends as references to plugs written earlier.
        if (v >= 36) {
            Reference(lineIndex);
        } else {
            LineObject([this] { Reference(inPlug); });
        }
    }

    // The callback writes the child count as well as the children. Schema 95 stays the same for
    // every file version; the layout follows v alone.
    template <class Children>
    void Container(const std::string& title, Children children) {
        NewObject("CContainer", 95);
        Module(3, title, [this] { s.Word(0); });
        children();
        for (int i = 0; i < 8; ++i) s.Dword(0);
        if (v >= 28) s.Chars(std::string(16, '\0'));
        if (v >= 9) s.Dword(0);
        if (v >= 48) String("default");
        if (v >= 50) {
            // Two program names are stored; from version 50 the test expects "First" as name 0,
            // before that the default "Patch 1".
            s.Word(2);
            String("First");
            String("Second");
            s.Dword(1);
        }
    }

    int v;
    StreamBytes s;
    std::map<std::string, uint32_t> classes;
    // Starts at 1 because index 0 means a null object; the zeros below can thus mean "not written
    // yet".
    uint32_t next = 1;
    uint32_t outPlug = 0, inPlug = 0, lineIndex = 0;
};

class OldVersions : public ::testing::Test {
protected:
    void SetUp() override {
        // Plugs in the order the oscillators write them: id 0 is the input, id 1 the output.
        patch.Describe("Oscillator", {{DT_AUDIO, DR_IN, "", "Pitch", "5", "", 0},
                                      {DT_AUDIO, DR_OUT, "", "Audio Out", "", "", 0}});
    }
    static const CContainer& PatchOf(const CQuorvelDocVST& document) { return *document.root->FirstContainerChild(); }

    PatchBuilder patch;  // holds the registry with the oscillator's plugs
};

// The versions come in pairs around a change: 49 and 50 for program names, 55 and 56 for the
// plug-in id, 78 and 79 for types stored as text.
TEST_F(OldVersions, DocumentSettingsAppearWithTheirVersions) {
    const struct {
        int version;
        const char* pluginId;
        const char* firstProgram;
        const char* oscillatorType;
    } cases[] = {
        {55, "", "First", "Oscillator"}, {56, "ABCD", "First", "Oscillator"},
        {49, "", "Patch 1", "Oscillator"}, {50, "", "First", "Oscillator"},
        {78, "ABCD", "First", "Oscillator"}, {79, "ABCD", "First", "Oscillator"},
        {94710, "ABCD", "First", "Oscillator"},
    };
    for (const auto& c : cases) {
        OldPatch file(c.version);
        auto document = LoadDocument(file.Bytes());
        EXPECT_EQ(document->pluginId, c.pluginId) << c.version;
        const CContainer& container = PatchOf(*document);
        EXPECT_EQ(container.programNames[0], c.firstProgram) << c.version;
        // The list is full length whether the file stored two names or none.
        EXPECT_EQ(container.programNames.size(), 128u) << c.version;
        ASSERT_EQ(container.children.size(), 2u) << c.version;
        const auto* osc = dynamic_cast<const CUG*>(container.children.front().get());
        ASSERT_NE(osc, nullptr);
        ASSERT_NE(osc->moduleType, nullptr) << c.version;
        EXPECT_EQ(osc->moduleType->name, c.oscillatorType) << c.version;
        // Modules come back in reverse: the one stored last is at the front.
        EXPECT_EQ(osc->title, "Osc 2") << c.version;
    }
}

TEST_F(OldVersions, ControlNumbersAreStoredFromVersion84) {
    for (const int version : {83, 84}) {
        OldPatch file(version);
        file.withSlider = true;
        auto document = LoadDocument(file.Bytes());
        const auto* slider = dynamic_cast<const Ctl_Slider*>(PatchOf(*document).children.front().get());
        ASSERT_NE(slider, nullptr) << version;
        EXPECT_EQ(slider->controlNumber, version >= 84 ? 7 : 0);
        EXPECT_EQ(slider->ProgramValueText(0), "1.50");
        // Only one program value is stored, yet program 99 shows it too.
        EXPECT_EQ(slider->ProgramValueText(99), "1.50");
    }
}

// Version 35 writes the line after the plugs, 36 nests it in one, 44 uses the old class and 45 the
// present one; each must load as a CLine2.
TEST_F(OldVersions, ConnectionsJoinTheSamePlugsWhateverTheirForm) {
    const struct {
        int version;
        int connection;
    } cases[] = {{35, 1}, {36, 1}, {44, 2}, {45, 1}, {94710, 1}};
    for (const auto& c : cases) {
        OldPatch file(c.version);
        file.connection = c.connection;
        auto document = LoadDocument(file.Bytes());
        const CContainer& container = PatchOf(*document);
        // Unlike the modules, the line is found at the back.
        const auto* line = dynamic_cast<const CLine2*>(container.children.back().get());
        ASSERT_NE(line, nullptr) << c.version;
        // Modules of files before version 37 carry no type, so the plugs are told by their ids.
        EXPECT_EQ(line->fromPlug->owner->title, "Osc 1") << c.version;
        EXPECT_EQ(line->fromPlug->plugId, 1) << c.version;
        EXPECT_EQ(line->toPlug->owner->title, "Osc 2") << c.version;
        EXPECT_EQ(line->toPlug->plugId, 0) << c.version;
        // Comparing the whole list also catches a line entered twice, which could happen where
        // both the plug and the line record the link. At version 35 the file holds no such list,
        // so it must come from the line's ends.
        EXPECT_EQ(line->fromPlug->lines, std::vector<CLine2*>{const_cast<CLine2*>(line)}) << c.version;
        EXPECT_EQ(line->toPlug->lines, std::vector<CLine2*>{const_cast<CLine2*>(line)}) << c.version;
    }
}

}  // namespace
