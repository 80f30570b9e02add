#pragma once
#include "document/model/CDocOb.h"

class CPlug2;

/// A connection between two plugs of modules in the same container. The container owns it; the
/// plugs only list it.
class CLine2 : public CDocOb {
public:
    static const ArchiveClass archiveClass;
    const ArchiveClass& GetArchiveClass() const override { return archiveClass; }
    void Serialize(Archive& ar) override;

    /// The end that is not `plug`, or null when `plug` is not an end of this line.
    CPlug2* OtherEnd(const CPlug2& plug) const;

    /// The driving end (normally an output).
    CPlug2* fromPlug = nullptr;
    /// The driven end (normally an input).
    CPlug2* toPlug = nullptr;
    /// How the connection is drawn: kHighlightRed marks one that closes a feedback loop.
    static constexpr int kHighlightRed = 1;
    int highlight = 0;
    /// Changes the display state and tells the observers.
    void SetHighlight(int state);
};
