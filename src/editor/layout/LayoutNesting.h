#pragma once

class CDocOb;
class CVisualOb;

// Panel objects that show other objects inside them (tab boxes, control groups, sub panels)
// take the objects they name from the patch, which may name anything: an object that is gone,
// the showing object itself, or a chain that leads back to it. These rules keep such panels
// finite.

/// How many objects with a document object may stand above a visual that shows one: deeper
/// nesting stays empty (sub panels count twice: the sub panel and the surface inside it).
constexpr int kMaxLayoutNesting = 10;

/// Whether `candidate` is one of the objects of the container that holds `object`. Compares
/// pointers only, so a reference to an object that has been removed is safely refused.
bool IsSiblingOf(const CDocOb& object, const CDocOb* candidate);

/// Whether `shown` may be shown inside `host`: not when `host` or any object above it
/// already shows it (it would repeat forever), nor below kMaxLayoutNesting objects that show
/// document objects.
bool MayShowInside(CVisualOb& host, const CDocOb* shown);
