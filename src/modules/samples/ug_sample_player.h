#pragma once
// The "Sample Player obsolete" module: kept so that old patches that hold it still load.

#include <string>

#include "engine/core/ug_base.h"

/// Has the plugs old patches store for it and makes no sound.
class ug_sample_player : public ug_base {
public:
    ug_base* Create() override { return new ug_sample_player; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

private:
    std::string fileName_;
    float* left_ = nullptr;
    float* right_ = nullptr;
};
