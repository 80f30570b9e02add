#pragma once
// A patch with a slider, a list entry and a text entry, for the state chunk fuzz target and its
// seeds. It notices any change to its values or program names and can be put back as it was.
#include <string>
#include <vector>

#include "document/model/CContainer.h"
#include "document/model/CControl.h"
#include "support/PatchBuilder.h"

class ChunkPatch {
public:
    ChunkPatch() {
        builder_.Add("Patch Select", "Programs");
        controls_ = {dynamic_cast<CControl*>(&builder_.Add("Slider", "Level")),
                     dynamic_cast<CControl*>(&builder_.Add("List Entry", "Shape")),
                     dynamic_cast<CControl*>(&builder_.Add("Text Entry", "File"))};
        for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->controlNumber = static_cast<int>(i) + 1;
        for (int k = 0; k < CContainer::kProgramCount; ++k) {
            controls_[0]->SetProgramValueText(k, std::to_string(k % 10));
            controls_[1]->SetProgramValueText(k, std::to_string(k % 3));
            controls_[2]->SetProgramValueText(k, "file" + std::to_string(k));
        }
        original_ = Snapshot();
    }
    CContainer& Container() { return builder_.Patch(); }
    std::vector<generic_parameter*> Parameters() const { return builder_.Patch().CollectHostParameters(); }
    bool Changed() const { return Snapshot() != original_; }
    void Reset() {
        for (int k = 0; k < CContainer::kProgramCount; ++k) {
            builder_.Patch().SetProgramName(k, original_[static_cast<std::size_t>(k)]);
            for (std::size_t i = 0; i < controls_.size(); ++i) {
                controls_[i]->SetProgramValueText(k, original_[CContainer::kProgramCount * (i + 1) + static_cast<std::size_t>(k)]);
            }
        }
    }

private:
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> texts = builder_.Patch().programNames;
        for (const CControl* control : controls_) {
            for (int k = 0; k < CContainer::kProgramCount; ++k) texts.push_back(control->ProgramValueText(k));
        }
        return texts;
    }

    mutable PatchBuilder builder_;
    std::vector<CControl*> controls_;
    std::vector<std::string> original_;
};
