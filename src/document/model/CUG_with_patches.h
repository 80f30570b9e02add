#pragma once
#include <cstdint>
#include <vector>

#include "document/model/CUG.h"

/// A module with patch memory (containers and hosted plug-ins). It keeps the last state block it
/// handed to the host, which must stay valid until the host asks again.
class CUG_with_patches : public CUG {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }

    std::vector<std::uint8_t> chunkBuffer;
};
