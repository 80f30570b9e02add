#pragma once
#include <string>
#include <vector>

#include "document/model/CDocOb.h"

/// A free control on the panel: its rectangle and the document objects it shows, each with
/// three integers of layout data.
class control_ob : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    struct Member {
        CDocOb* object = nullptr;
        int32_t values[3] = {};
    };

    ArchiveRect panelRect;
    int32_t value = 0;
    std::vector<Member> members;
};

/// A group of panel controls that move together.
class control_group_ob : public control_ob {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::vector<CDocOb*> groupMembers;
};

/// A captioned box drawn on the panel ("Panel Group").
class CPanelBox2 : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string caption;
    ArchiveRect rect;
};

/// A captioned box with tabs, each tab showing some of the panel's objects.
class CTabBox : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string caption;
    ArchiveRect rect;
    struct Page {
        CDocOb* object = nullptr;
        int32_t tab = 0;
    };
    std::vector<Page> pages;
};

/// A window onto another container's panel.
class CPortal : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    std::string caption;
    ArchiveRect rect;
    int32_t style = 3;
};
