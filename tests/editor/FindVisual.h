#pragma once
#include "editor/visual/CVisualOb.h"

/// The first visual of type T below `from`, depth first, or null.
template <typename T>
T* FindVisual(CVisualOb& from) {
    for (auto it = from.CreateChildIterator(); !it->IsDone(); it->Next()) {
        if (auto* found = dynamic_cast<T*>(it->Current())) return found;
        if (auto* found = FindVisual<T>(*it->Current())) return found;
    }
    return nullptr;
}
