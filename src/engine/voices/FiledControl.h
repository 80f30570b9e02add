#pragma once

class ug_base;

/// A panel control's entry in its container's controller lists. The control owns it and the
/// lists only link it in, so that filing a control again under another controller while the
/// sound runs never allocates.
struct FiledControl {
    ug_base* control = nullptr;
    short controller = -1;
    short nrpn = 0;
    /// The list it is in, or -1; and the next entry of that list.
    short list = -1;
    FiledControl* next = nullptr;
};
