#pragma once
// Module types ("Switch", "Switch2", "Button") kept only so that old patches still load; they do
// nothing and say so.

#include "engine/core/ug_base.h"

/// A module type kept only so that old patches still load. It does nothing, and says so once
/// the sound starts.
class ug_obsolete : public ug_base {
public:
    ug_base* Create() override { return new ug_obsolete; }
    void Open() override;
};
