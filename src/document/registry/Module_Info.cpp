/*
 * Works out a type's key and menu texts, letting an override field win when set.
 */
#include "document/registry/Module_Info.h"

#include "document/registry/ResourceStrings.h"

std::string Module_Info::Key() const {
    // Number 113 without an external key gives "BI113".
    return externalKey.empty() ? "BI" + std::to_string(number) : externalKey;
}

std::string Module_Info::DisplayName() const {
    return nameTextId != 0 ? ResourceString(nameTextId) : name;
}

std::string Module_Info::MenuGroup() const {
    return groupTextId != 0 ? ResourceString(groupTextId) : groupName;
}
