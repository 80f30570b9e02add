// Writes valid archives of the fuzz classes into the folder given on the command line, one file
// per seed, for the archive fuzz target to start from.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/ArchiveFuzzClasses.h"
#include "fuzz/SeedFolder.h"

namespace {

using Seed = std::function<void(Archive&)>;

// Each seed has the same layout: the version number, then what the callback writes, which must be
// one root object followed by a list of extras. Objects made in the callback are destroyed before
// TakeBytes runs, so the archive can't rely on them after that point.
void WriteSeed(const std::filesystem::path& file, const Seed& write) {
    Archive ar = Archive::OpenForStoring();
    ar.WriteInt(Archive::CurrentFileVersion);
    write(ar);
    const std::vector<uint8_t> bytes = ar.TakeBytes();
    WriteSeedBytes(file, bytes);
}

// The root owns its children, while link and peers are plain pointers that own nothing. They stay
// valid when the root is returned, because moving a unique_ptr leaves the node where it is.
std::unique_ptr<FuzzArchiveNode> Tree() {
    auto root = std::make_unique<FuzzArchiveNode>();
    root->name = "root";
    root->value = -7;
    root->gain = 0.5;
    root->enabled = true;
    root->bounds = {1, 2, 300, 400};
    // An ordinary tag, one whose length of 300 doesn't fit in a byte, and an empty one.
    root->tags = {"a", std::string(300, 't'), ""};
    for (int i = 0; i < 3; ++i) {
        auto leaf = std::make_unique<FuzzArchiveLeaf>();
        leaf->name = "leaf " + std::to_string(i);
        leaf->offset = {i, -i};
        leaf->level = 0.25f * static_cast<float>(i);
        // Points back at the owner, so the graph has a cycle.
        leaf->link = root.get();
        root->children.push_back(std::move(leaf));
    }
    auto blob = std::make_unique<FuzzArchiveBlob>();
    blob->data = {1, 2, 3, 4, 5};
    blob->any = std::make_unique<FuzzArchiveNode>();
    root->children.push_back(std::move(blob));
    root->children.push_back(std::make_unique<FuzzArchiveConverter>());
    // Needs the children in place: index 1 is "leaf 1", after which come "leaf 2", the blob at 3
    // and the converter at 4.
    root->link = root->children[1].get();
    root->peers = {root->children[0].get(), nullptr, root.get()};
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    const auto seedFolder = SeedFolder(argc, argv);
    if (!seedFolder) return 2;
    const std::filesystem::path& folder = *seedFolder;

    WriteSeed(folder / "empty_root", [](Archive& ar) {
        ar.WriteObject(nullptr);
        // Even a null root is followed by the count of extras, here zero.
        ar.WriteCount(0);
    });
    WriteSeed(folder / "single_node", [](Archive& ar) {
        FuzzArchiveNode node;
        node.name = "n";
        node.link = &node;
        ar.WriteObject(&node);
        ar.WriteCount(0);
    });
    WriteSeed(folder / "tree", [](Archive& ar) {
        auto root = Tree();
        ar.WriteObject(root.get());
        ar.WriteCount(0);
    });
    WriteSeed(folder / "tree_with_extras", [](Archive& ar) {
        auto root = Tree();
        std::vector<std::unique_ptr<FuzzArchiveNode>> extras;
        extras.push_back(std::make_unique<FuzzArchiveLeaf>());
        // The root refers to an object it doesn't own, which belongs to the list written after it.
        root->peers.push_back(extras[0].get());
        ar.WriteObject(root.get());
        ar.WriteObjectList(extras);
    });
    // What other writers and older files produce: a UTF-16 name and a leaf of the older schema.
    WriteSeed(folder / "foreign_forms", [](Archive& ar) {
        const std::string leafName = "FuzzArchiveLeaf";
        ar.WriteWord(0xFFFF);
        ar.WriteWord(1);
        // The name goes out as its length, 15, and its characters, with no terminator.
        ar.WriteWord(static_cast<uint16_t>(leafName.size()));
        ar.WriteRaw(leafName.data(), leafName.size());
        ar.WriteByte(0xFF);
        ar.WriteWord(0xFFFE);
        // Counts 16-bit units, not bytes: the two words that follow.
        ar.WriteByte(2);
        ar.WriteWord(u'h');
        ar.WriteWord(u'\u20AC');
        // Supplies default values only; its offset is never written.
        FuzzArchiveLeaf rest;  // everything after the name, as the older schema stores it
        ar.WriteInt(rest.value);
        ar.WriteDouble(rest.gain);
        ar.WriteFlag(rest.enabled);
        ar.WriteRect(rest.bounds);
        ar.WriteCount(0);
        ar.WriteObject(nullptr);
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar.WriteFloat(rest.level);
        // Not part of the leaf: this is the empty list of extras.
        ar.WriteCount(0);
    });
    return 0;
}
