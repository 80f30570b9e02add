#pragma once

class Ctl_Slider;
class Ctl_Wnd;

/// The slider's panel content: the control its "Appearance" picks (a track bar, a skinned
/// slider, knob or button, or a push button), then a readout of its value unless its
/// "Show Readout" is off. An appearance outside the list adds nothing.
void PopulateSlider(Ctl_Slider& slider, Ctl_Wnd& frame);
