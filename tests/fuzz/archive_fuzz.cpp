// Loads untrusted bytes as an archive of the fuzz classes and uses every pointer it answers, so
// that a dangling reference, a leak or a double delete in the archive layer shows up under the
// sanitizers.

#include <cstddef>
#include <cstdint>

#include "fuzz/ArchiveFuzzClasses.h"

namespace {

size_t Visit(const FuzzArchiveNode& node) {
    size_t sum = node.name.size() + node.tags.size();
    if (node.link != nullptr) {
        sum += node.link->name.size();
    }
    for (const FuzzArchiveNode* peer : node.peers) {
        sum += peer != nullptr ? peer->name.size() : 0;
    }
    for (const auto& child : node.children) {
        sum += child != nullptr ? Visit(*child) : 0;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Archive ar = Archive::OpenForLoading(data, size);
        ar.SetFileVersion(ar.ReadInt());
        auto root = ar.ReadOwnedObject<FuzzArchiveNode>();
        auto extras = ar.ReadOwnedObjectList();
        ar.RequireAllClaimed();
        volatile size_t sink = root != nullptr ? Visit(*root) : 0;
        (void)sink;
    } catch (const ArchiveException&) {
    }
    return 0;
}
