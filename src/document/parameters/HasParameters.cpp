/*
 * Finds a parameter by walking the object's own list from the front, testing the cheap kind byte
 * before asking for the name.
 */
#include "document/parameters/HasParameters.h"

#include "document/parameters/generic_parameter.h"

generic_parameter* HasParameters::FindParameter(std::string_view name, std::uint8_t kind) {
    const auto it = Parameters();
    for (it->First(); !it->IsDone(); it->Next()) {
        generic_parameter* parameter = it->Current();
        if (parameter->KindByte() == kind && parameter->Name() == name) {
            return parameter;
        }
    }
    return nullptr;
}
