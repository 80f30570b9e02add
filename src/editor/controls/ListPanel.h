#pragma once

class Ctl_Combo;
class Ctl_Wnd;

/// The list entry's panel content, as its "Appearance" says: a drop-down list; a stack of
/// lights or buttons, one per choice (the lights optionally labelled); a button stepping
/// through the choices, or two stepping back and forth, beside the current choice's text;
/// or a rotary switch with or without its choices' texts. Other appearances add nothing.
/// The frame may be resized.
void PopulateCombo(Ctl_Combo& list, Ctl_Wnd& frame);
