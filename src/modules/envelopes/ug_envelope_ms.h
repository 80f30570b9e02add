#pragma once
// The "Multistage Env" module: an envelope of any number of segments drawn on the panel.

#include <memory>
#include <string>

#include "modules/envelopes/EnvelopeSegmentTable.h"
#include "modules/envelopes/ug_envelope_base.h"

/// An envelope of any number of segments drawn on the panel. Its segments come from a table
/// that the module's unit and every voice clone of it share; the stored text of the module is
/// read into that table, and the panel's editor notifies (code 7) whenever it has changed it.
class ug_envelope_ms : public ug_envelope_base {
public:
    ug_envelope_ms() : segments_(std::make_shared<EnvelopeSegmentTable>()) {}

    ug_base* Create() override { return new ug_envelope_ms; }
    ug_base* Clone(CUGLookupList& lookup) override;
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;
    void HandleUINotify(int code, int value) noexcept override;
    void SetFromStoredValue(bool smooth) noexcept override;

    EnvelopeSegmentTable& Segments() noexcept { return *segments_; }

protected:
    void SetUpSegment(int position) noexcept override;
    /// Past the last drawn point the closing segment takes the level back to 0.
    int FinalSegment() const noexcept override { return end_ + 1; }
    bool Reshapes(const UPlug* input) const noexcept override { return true; }

private:
    /// Takes the sustain and end segments from the table; an open envelope moves on to the
    /// edited segments from where it is.
    void ReadSegments() noexcept;

    std::shared_ptr<EnvelopeSegmentTable> segments_;
    /// The segment text last taken from the panel.
    std::string segmentText_;
    float sustainLevel_ = 0.0f; // the sustain point's level when the table was last read
};
