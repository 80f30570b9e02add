#pragma once

class CUG;

/// The value of `module`'s plug `name` read as a whole number, or `fallback` when the module
/// has no such plug. Panel contents are chosen by such plugs ("Appearance", "Show Readout").
int ModulePlugNumber(const CUG& module, const char* name, int fallback);
