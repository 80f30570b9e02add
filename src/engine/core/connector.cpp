#include "engine/core/connector.h"

#include <algorithm>

#include "engine/core/UPlug.h"
#include "engine/core/ug_base.h"

connector::connector(UPlug* from, UPlug* to) : from(from), to(to) {
    // Everything that may fail comes first: a connector that failed to build must be listed on
    // neither plug, or the plugs would later free it twice.
    from->connectors.reserve(from->connectors.size() + 1);
    to->connectors.reserve(to->connectors.size() + 1);
    if (BaseInputArray* array = to->InputArray()) {
        array->Add(from);
    }
    from->connectors.push_back(this);
    to->connectors.push_back(this);
}

connector::~connector() {
    auto& incoming = to->connectors;
    const auto position = std::find(incoming.begin(), incoming.end(), this);
    if (position != incoming.end()) {
        if (BaseInputArray* array = to->InputArray()) {
            array->Remove(static_cast<int>(position - incoming.begin()));
        }
        incoming.erase(position);
    }
    auto& outgoing = from->connectors;
    outgoing.erase(std::find(outgoing.begin(), outgoing.end(), this));
    to->owner->DropStateChanges(this);
}
