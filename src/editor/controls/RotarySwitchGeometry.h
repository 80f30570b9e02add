#pragma once

/// Where the positions of a rotary switch lie: the angles of its labels around the knob (0
/// points right, angles grow clockwise on the screen), the radius they sit at, and how the knob
/// picture wraps so that it points at the selected position.
struct RotarySwitchGeometry {
    /// Number of positions; 0 for an empty range.
    int positions = 0;
    /// Labels per side; all of them on one side when `twoSides` is false.
    int perSide = 0;
    bool twoSides = false;
    double radius = 0.0;
    /// The label height the positions are spaced by, at least the font's.
    double labelHeight = 0.0;
    /// Half the height the labels of one side span.
    double halfArc = 0.0;
    /// Angle of the first position and from one position to the next, in radians.
    double start = 0.0;
    double step = 0.0;

    double Angle(int position) const { return start + position * step; }
    /// The knob picture's wrapping: the normalised value times `WrapScale` plus `WrapOffset`
    /// gives the turn of the picture.
    double WrapOffset() const;
    double WrapScale() const;
};

/// The geometry for the positions `lowest` ... `highest` with labels `fontHeight` pixels high.
/// Few positions spread over an arc on the right; more than fit there go on both sides.
RotarySwitchGeometry RotarySwitchLayout(int lowest, int highest, double fontHeight);
