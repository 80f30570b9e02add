#pragma once

class CLevelControl;
class Ctl_Wnd;

/// A light's or meter's panel content: the skin picture `bitmap` showing the level its engine
/// unit last reported. It only shows: clicks go through it.
void PopulateLevel(CLevelControl& control, const char* bitmap, Ctl_Wnd& frame);
