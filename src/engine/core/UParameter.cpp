/*
 * Points the plug at the one member that matches the input's data type, then writes the first
 * value through it.
 */
#include "engine/core/UParameter.h"

#include "engine/core/ug_base.h"

UParameter::UParameter(ug_base* owner, UPlug* input, const std::string& valueText)
    : UPlug(owner, DR_OUT, input->dataType, 0), input(input) {
    switch (dataType) {
    case DT_ENUM:
        variable = &shortValue_;
        break;
    case DT_TEXT:
        variable = &textValue_;
        break;
    case DT_DOUBLE:
        variable = &doubleValue_;
        break;
    case DT_BOOL:
        variable = &boolValue_;
        break;
    case DT_FLOAT:
        variable = &floatValue_;
        break;
    case DT_AUDIO:
        block_ = std::make_unique<USampBlock>(owner->BlockLength());
        variable = block_.get();
        break;
    default:
        break;
    }
    // Must follow the switch: SetValueText writes nothing while variable is null, as it stays for
    // types without a case.
    SetValueText(valueText);
}
