#pragma once

class Ctl_VST_Plugin;
class Ctl_Wnd;

/// Fills a hosted plug-in module's frame: the strip with its name and commands, then the
/// plug-in's own editor when it has one and the frame stands in a window it can be shown in,
/// else the rows of its parameters.
void PopulateVstPlugin(Ctl_VST_Plugin& module, Ctl_Wnd& frame);
