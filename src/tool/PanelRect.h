#pragma once
#include "document/archive/ArchiveGeometry.h"

class CDocOb;

// Where an object sits on its container's panel. Several unrelated document classes keep such
// a rectangle (controls, containers, keyboards, old LEDs and every panel object); the source
// form calls it `panel` for all of them, so reading and writing a source find it here.

/// The object's panel rectangle, or null for an object that keeps none.
ArchiveRect* PanelRectOf(CDocOb& object);
const ArchiveRect* PanelRectOf(const CDocOb& object);
