/*
 * Finds a plug by name and parses its text; the fallback stands in only for a missing plug.
 */
#include "editor/controls/ModulePlugNumber.h"

#include "document/model/CPlug2.h"
#include "document/model/CUG.h"
#include "document/parameters/NumberText.h"

int ModulePlugNumber(const CUG& module, const char* name, int fallback) {
    const CPlug2* plug = module.FindPlug(name);
    return plug != nullptr ? ParseIntText(plug->ValueText()) : fallback;
}
