#pragma once
// Maps units to their clones while a voice is being built, so that clones connect to the right
// partners.

#include <vector>

#include "engine/core/ug_base.h"

struct two_ugs {
    ug_base* prototype;
    ug_base* clone;
};

/// Which clone stands for which unit in the voice being built, so a clone's connections can be
/// made to the right partners: shared units stand for themselves, polyphonic ones for their
/// clone in this voice.
class CUGLookupList {
public:
    void Add(ug_base* prototype, ug_base* clone) { pairs_.push_back({prototype, clone}); }

    /// The unit itself when it is not polyphonic, else its clone, else null.
    ug_base* Lookup(ug_base* unit) const noexcept {
        if ((unit->flags & UGF_POLYPHONIC) == 0) {
            return unit;
        }
        for (const two_ugs& pair : pairs_) {
            if (pair.prototype == unit) {
                return pair.clone;
            }
        }
        return nullptr;
    }

private:
    std::vector<two_ugs> pairs_;
};
