#pragma once
#include <string>

#include "platform/gfx/DrawContext.h"

/// The frequency scale under the spectrum and response plots: linear from 0 Hz to half the
/// sample rate, or logarithmic over the eleven octaves from 10 Hz.
struct FrequencyAxis {
    static constexpr double kLowest = 10.0;
    static constexpr double kOctaves = 11.0;

    bool logarithmic = true;
    double sampleRate = 44100.0;

    /// A frequency as the axis labels it, in kHz: whole kHz as "%dk", tenths as "%.1f",
    /// hundredths as "%.2f".
    static std::string Label(double hz);
    /// The column of `plot` at which `hz` stands.
    int ColumnOf(const GfxRect& plot, double hz) const;
    /// Marks and labels along the plot: every 5 kHz on the linear scale, 20 Hz and each decade from
    /// 100 Hz on the logarithmic one, labels under the plot's bottom edge.
    void Draw(DrawContext& dc, const GfxFont& font, const GfxRect& plot) const;
};
