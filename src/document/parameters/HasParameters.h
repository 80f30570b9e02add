#pragma once
// Finding an object's parameters by the names that patch memories, chunks and panel bindings store.

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/parameters/it_base.h"

class generic_parameter;

/// A walk over parameters.
using it_parameter = it_base<generic_parameter*>;

/// An object whose settings can be reached by name: a module's plugs and properties, a
/// container's controls and settings, a hosted plug-in's parameters. Patch memories, chunks and
/// panel bindings store parameter names, and this is where such a name is turned back into the
/// parameter.
class HasParameters {
public:
    virtual ~HasParameters() = default;

    /// A fresh walk over the object's parameters, in the object's own order.
    virtual std::unique_ptr<it_parameter> Parameters() = 0;

    /// The first parameter whose name equals `name` exactly and whose kind byte is `kind`, or
    /// null. The kind keeps a hosted plug-in's parameter apart from a plug of the same name.
    generic_parameter* FindParameter(std::string_view name, std::uint8_t kind);
};
