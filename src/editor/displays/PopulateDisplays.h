#pragma once

class CUG;
class Ctl_Wnd;

/// Adds the display of a module the engine feeds (scope, analyser, response plot, volt
/// meter, text window, programming tool, sample player) to its frame; other modules get
/// nothing here.
void PopulateDisplay(CUG& module, Ctl_Wnd& frame);
