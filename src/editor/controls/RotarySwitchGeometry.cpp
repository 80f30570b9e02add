/*
 * Places a rotary switch's labels on one arc or, when they are too tall for that, on both sides of
 * a circle; an unusable count or font height returns the default geometry.
 */
#include "editor/controls/RotarySwitchGeometry.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {
/// The radius labels sit at unless one side's labels need more.
constexpr double kRadius = 35.0;
constexpr double kTurn = 2.0 * std::numbers::pi;
}  // namespace

double RotarySwitchGeometry::WrapOffset() const { return start / kTurn; }

double RotarySwitchGeometry::WrapScale() const { return step * (positions - 1) / kTurn; }

RotarySwitchGeometry RotarySwitchLayout(int lowest, int highest, double fontHeight) {
    RotarySwitchGeometry g;
    const long long count = static_cast<long long>(highest) - lowest + 1;
    // The negated comparison also turns away a NaN height.
    if (count <= 0 || count > INT_MAX || !(fontHeight > 0.0)) return g;
    const int n = static_cast<int>(count);
    double h = fontHeight;
    double r = kRadius;
    double s = h * (n - 1) / 2.0;
    int k = n;
    g.twoSides = s > kRadius;
    if (g.twoSides) {
        k = n / 2;
        s = (k - 1) * h / 2.0;
        if (kRadius - h < s) r = s + h / 2.0;
    }
    // Few labels spread out over the arc instead of bunching in its middle.
    if (2.0 * r / k > h) {
        h = 2.0 * r / k;
        s = h * (k - 1) / 2.0;
    }
    if (g.twoSides) {
        // An odd count leaves one side with an extra label: 12 positions step by pi / 6, 13 by pi
        // / 7.
        g.step = n == 2 * k ? std::numbers::pi / k : std::numbers::pi / (k + 1);
        g.start = -g.step * (k - 1) / 2.0;
    } else if (k > 1) {
        // Five labels of height 10 spread to h = 14 and s = 28, so start is -asin(28 / 35), about
        // -0.93, and step about 0.46.
        g.start = -std::asin(s / r);
        g.step = -2.0 * g.start / (k - 1);
    }
    g.positions = n;
    g.perSide = k;
    g.radius = r;
    g.labelHeight = h;
    g.halfArc = s;
    return g;
}
