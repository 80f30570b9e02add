/*
 * Keeps the last spectrum taken and draws it as a trace over a frequency axis. Poll gathers the
 * scale setting, sample rate and spectrum and reports whether the picture changed; Paint takes
 * these from what Poll left behind.
 */
#include "editor/displays/FreqAnalyserDisplay.h"

#include "document/model/CUG.h"
#include "editor/displays/DisplayDrawing.h"
#include "editor/displays/FrequencyAxis.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/ControlTextStyle.h"

namespace dd = display_drawing;

bool FreqAnalyserDisplay::Logarithmic() const {
    const CPlug2* scale = module_.FindPlug("Frequency Scale");
    // A missing plug, or any text but "0", means logarithmic.
    return scale == nullptr || scale->ValueText() != "0";
}

bool FreqAnalyserDisplay::Poll() {
    bool changed = Logarithmic() != logarithmic_;
    logarithmic_ = Logarithmic();
    auto* analyser = dynamic_cast<ug_freq_anal*>(module_.unit);
    if (analyser == nullptr) {
        // Losing the unit counts as a change just once, so that the old trace can be cleared; a
        // null unit fails the cast as well.
        changed = changed || showing_;
        showing_ = false;
        return changed;
    }
    sampleRate_ = analyser->SampleRate();
    if (analyser->TakeSpectrum(spectrum_)) {
        showing_ = true;
        changed = true;
    }
    return changed;
}

void FreqAnalyserDisplay::Paint(CMyOwnerDrawn& window, DrawContext& dc) {
    dc.FillRect(window.GetClientRect(), dd::kBackground);
    const GfxFont font = ControlTextStyle(window, "tty").font;
    FrequencyAxis{logarithmic_, sampleRate_}.Draw(dc, font, kPlot);
    if (!showing_) return;
    if (logarithmic_) {
        dd::DrawTrace(dc, kPlot, spectrum_.bands, kTopDecibels, kBottomDecibels, dd::kTraceA);
    } else {
        dd::DrawTrace(dc, kPlot, spectrum_.bins, kTopDecibels, kBottomDecibels, dd::kTraceA);
    }
}
