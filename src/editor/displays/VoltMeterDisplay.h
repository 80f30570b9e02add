#pragma once
#include <string>

#include "editor/visual/hasOwnerDrawn.h"

class CUG;

/// The volt meter's reading: the value its unit last published, in volts (the root of the
/// mean square in "AC RMS" mode), with three decimals below 1, two below 100 and one above.
/// Without an engine the field is empty.
class VoltMeterDisplay : public hasOwnerDrawn {
public:
    /// The reading of `volts` as the meter writes it.
    static std::string Text(double volts);

    explicit VoltMeterDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {64, 18}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;
    /// The reading shown now.
    const std::string& Reading() const { return text_; }

private:
    CUG& module_;
    std::string text_;
};
