/*
 * Places frequencies on a plot and labels them; Draw goes through ColumnOf, so marks line up with
 * its scale.
 */
#include "editor/displays/FrequencyAxis.h"

#include <cmath>
#include <cstdio>

#include "editor/displays/DisplayDrawing.h"

std::string FrequencyAxis::Label(double hz) {
    const double khz = hz / 1000.0;
    char text[16];
    // 1000 Hz reads "1k", 100 Hz "0.1" and 20 Hz "0.02".
    if (khz >= 1.0) {
        std::snprintf(text, sizeof text, "%dk", static_cast<int>(std::lround(khz)));
    } else if (khz >= 0.1) {
        std::snprintf(text, sizeof text, "%.1f", khz);
    } else {
        std::snprintf(text, sizeof text, "%.2f", khz);
    }
    return text;
}

int FrequencyAxis::ColumnOf(const GfxRect& plot, double hz) const {
    // On the logarithmic scale hz has to be above 0. There 1000 Hz is log2(100) / 11 = 0.604 of
    // the way, 159 columns into a 264-pixel plot.
    const double position = logarithmic ? std::log2(hz / kLowest) / kOctaves : hz / (sampleRate / 2.0);
    return plot.left + static_cast<int>(std::lround(position * (plot.Width() - 1)));
}

void FrequencyAxis::Draw(DrawContext& dc, const GfxFont& font, const GfxRect& plot) const {
    const auto mark = [&](double hz) {
        const int column = ColumnOf(plot, hz);
        if (column < plot.left || column >= plot.right) return;
        dc.FillRect({column, plot.top, column + 1, plot.bottom}, display_drawing::kGrid);
        dc.Text(font, column, plot.bottom + 1, DrawContext::Align::Centre, Label(hz), display_drawing::kLabel);
    };
    if (logarithmic) {
        for (double hz : {20.0, 100.0, 1000.0, 10000.0}) mark(hz);
    } else {
        // Half the sample rate itself gets no mark: at 44100 Hz the last one is 20 kHz.
        for (double hz = 5000.0; hz < sampleRate / 2.0; hz += 5000.0) mark(hz);
    }
}
