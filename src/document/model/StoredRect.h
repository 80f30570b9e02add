#pragma once
#include "document/archive/ArchiveGeometry.h"

class CDocOb;

// Where an object sits on its container's panel. Several unrelated document classes keep such
// a rectangle (controls, containers, keyboards, old LEDs and every panel object); the panel
// layout, and the source form that calls it `panel`, find it here.

/// The object's panel rectangle, or null for an object that keeps none.
ArchiveRect* PanelRectOf(CDocOb& object);
const ArchiveRect* PanelRectOf(const CDocOb& object);

/// The rectangle `object` keeps for the view mode `viewMode`: its panel rectangle in panel
/// mode (128); an empty rectangle for other modes and for objects that keep none.
ArchiveRect GetStoredRect(const CDocOb& object, int viewMode);
/// Stores `rect` as the object's rectangle for `viewMode` (panel mode only) and, when it
/// changed, tells the object's listeners (rectangle changed, with the view mode).
void SetStoredRect(CDocOb& object, int viewMode, const ArchiveRect& rect);
