#pragma once
#include <string>

#include "document/archive/Archive.h"

class CPlug2;

/// An object of the old structure view. Only old files hold these; a container turns them into
/// today's objects while it reads them and then drops them.
class CGraphicObject : public PersistentObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    int32_t typeNumber = -1;
    ArchiveRect rect;
};

/// An old connection between two plugs.
class CLine : public CGraphicObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    CPlug2* from = nullptr;
    CPlug2* to = nullptr;
};

/// An old captioned box on the panel.
class CPanelBox : public CGraphicObject {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string caption;
};
