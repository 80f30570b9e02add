#pragma once
// Feeds an input that no module drives with its stored or panel value, through an ordinary
// connection.

#include <memory>
#include <string>

#include "engine/core/UPlug.h"
#include "engine/core/USampBlock.h"

/// The source of an input that no module drives: an output of the container's ug_io_mod that
/// holds the input's stored or panel value itself. The input then receives its value, and
/// every later change, through an ordinary connection, like any other input.
class UParameter : public UPlug {
public:
    UParameter(ug_base* owner, UPlug* input, const std::string& valueText);

    UPlug* const input;

private:
    short shortValue_ = 0;
    bool boolValue_ = false;
    float floatValue_ = 0.0f;
    double doubleValue_ = 0.0;
    std::string textValue_;
    std::unique_ptr<USampBlock> block_;
};
