#pragma once
// Walks a list of parameters gathered beforehand, for objects that keep no parameter list of
// their own.

#include <cstddef>
#include <utility>
#include <vector>

#include "document/parameters/HasParameters.h"

/// Walks a list of parameters gathered beforehand, for objects whose parameters are not stored
/// as one list of their own (a module's extra properties, a hand-made selection). The list is
/// copied, so the walk does not depend on where it came from.
class it_parameter_list : public it_parameter {
public:
    explicit it_parameter_list(std::vector<generic_parameter*> parameters) : parameters_(std::move(parameters)) {}

    void First() override { index_ = 0; }
    void Next() override {
        if (!IsDone()) {
            ++index_;
        }
    }
    bool IsDone() const override { return index_ >= parameters_.size(); }
    generic_parameter* Current() const override { return IsDone() ? nullptr : parameters_[index_]; }

private:
    std::vector<generic_parameter*> parameters_;
    std::size_t index_ = 0;
};
