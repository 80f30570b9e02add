#pragma once

class CUG;
class Ctl_Wnd;

/// Fills a module's frame on the panel: first its title row, then the controls or the display
/// its kind of module shows, in rows of the frame's grid.
void PopulateVisual(CUG& module, Ctl_Wnd& frame);
