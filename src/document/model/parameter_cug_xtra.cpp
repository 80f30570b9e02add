/*
 * Presents a container's skin, current program and program name as parameters, the index given at
 * construction selecting the behaviour. No value is held here: reads and writes go straight to the
 * container, so the program name follows whichever program is current at the time of the call.
 */
#include "document/model/parameter_cug_xtra.h"

#include "document/model/CContainer.h"
#include "document/parameters/NumberText.h"

std::string parameter_cug_xtra::Name() const {
    static const char* const kNames[] = {"Skin", "Program", "Program Name"};
    return kNames[which_];
}

int parameter_cug_xtra::DataType() const { return which_ == kProgramName ? DT_TEXT : DT_ENUM; }

// The skin list arrives with the panel; until then the container's own skin is the only one.
std::string parameter_cug_xtra::ValueText() const {
    switch (which_) {
        case kSkin: return "0";
        case kProgram: return FormatIntText(container_.currentProgram);
        default: return container_.programNames[container_.currentProgram];
    }
}

// Text for the skin matches neither test and is ignored.
void parameter_cug_xtra::SetValueText(const std::string& text) {
    if (which_ == kProgram) {
        container_.SetCurrentProgram(ParseIntText(text));
    } else if (which_ == kProgramName) {
        container_.SetProgramName(container_.currentProgram, text);
    }
}

std::string parameter_cug_xtra::ChoiceListText() const {
    switch (which_) {
        case kSkin: return container_.skinName;
        case kProgram: return "range 0," + FormatIntText(CContainer::kProgramCount - 1);
        default: {
            std::string list;
            for (std::size_t i = 0; i < container_.programNames.size(); ++i) {
                // The first name alone gets "=0", which starts the numbering: names A, B and C
                // give "A=0,B,C".
                list += (i == 0 ? "" : ",") + container_.programNames[i] + (i == 0 ? "=0" : "");
            }
            return list;
        }
    }
}

int parameter_cug_xtra::MaxChoiceValue() const {
    switch (which_) {
        case kSkin: return 0;
        case kProgram: return CContainer::kProgramCount - 1;
        default: return generic_parameter::MaxChoiceValue();
    }
}
