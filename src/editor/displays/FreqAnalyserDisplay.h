#pragma once
#include "editor/visual/hasOwnerDrawn.h"
#include "modules/analysis/ug_freq_anal.h"

class CUG;

/// The analyser's spectrum: the newest levels its unit published, in decibels from +10 at the
/// top to -90 at the bottom, by bin on a linear frequency scale or by band on a logarithmic
/// one, as the module's "Frequency Scale" says. Without an engine only the scale shows.
class FreqAnalyserDisplay : public hasOwnerDrawn {
public:
    static constexpr GfxRect kPlot{4, 4, 4 + ug_freq_anal::kBands / 2, 4 + 100};
    static constexpr float kTopDecibels = 10.0f;
    static constexpr float kBottomDecibels = -90.0f;

    explicit FreqAnalyserDisplay(CUG& module) : module_(module) {}

    void Paint(CMyOwnerDrawn& window, DrawContext& dc) override;
    CVisualOb::Extent GetSize() override { return {kPlot.right + 4, kPlot.bottom + 18}; }
    void OnOpen(CMyOwnerDrawn& window) override { Poll(); }
    bool Poll() override;

private:
    bool Logarithmic() const;

    CUG& module_;
    ug_freq_anal::Spectrum spectrum_;
    bool showing_ = false;
    bool logarithmic_ = true;
    double sampleRate_ = 44100.0;
};
