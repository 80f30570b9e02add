#pragma once

/// Ids of the menu commands that panel objects offer and document objects carry out.
enum MenuCommand : int {
    MC_LOAD_BANK = 34909,
    MC_SAVE_BANK = 34910,
    MC_LOAD_INSTRUMENT = 34911,
    MC_SAVE_INSTRUMENT = 34912,
    /// Opens a hosted plug-in's own editor in a window of its own.
    MC_PANEL_EDIT = 34915,
    MC_ABOUT = 34923,
    /// The entries of a control's pop-up list: the first entry's id, and the last id there is.
    MC_LIST_FIRST = 34927,
    MC_LIST_LAST = 35127,
    /// The actions a menu button asks of its document object, outside any menu.
    MC_OBJECT_ACTION = 34921,
    MC_PANEL_ACTION = 32788,
};
