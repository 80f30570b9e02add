#pragma once
// Orders the units of an engine so that each runs after everything that feeds it, and refuses
// feedback paths.

#include <deque>
#include <vector>

class ug_base;
class ug_container;

/// Gives every unit of a container tree its sortOrder: a unit's value is larger than that of
/// every unit it feeds, and the run list processes higher values first, so every unit runs
/// after everything that feeds it within the same sub-block. A connection path from a unit back
/// to itself has no such order and is refused.
class ProcessingOrder {
public:
    static void Sort(ug_container& container);

private:
    explicit ProcessingOrder(std::vector<ug_base*> units) : units_(std::move(units)) {}

    void PlaceAll();
    /// Where a walk downstream from `unit` stops: a sink, or a unit whose receivers are placed.
    static ug_base* WalkDownstream(ug_base* unit);
    static int Depth(ug_base* unit);
    void CheckInputs(ug_base* unit);
    int Place(ug_base* unit);

    static void Collect(ug_container& container, std::vector<ug_base*>& units);

    std::vector<ug_base*> units_;
    std::deque<ug_base*> queue_;
};
