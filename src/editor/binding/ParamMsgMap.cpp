/*
 * Exposes one property of a wrapped parameter as text, which for the two numeric types can also be
 * written back. The object listens to the wrapped parameter from constructor to destructor.
 * OnNotify turns the chosen code into a value change and the parameter's end into a null pointer,
 * which ValueText and SetValueText check first.
 */
#include "editor/binding/ParamMsgMap.h"

#include <string_view>

#include "document/parameters/NumberText.h"
#include "modules/controls/ug_control.h"

ParamMsgMap::ParamMsgMap(generic_parameter* wrapped, int code, int type) : wrapped_(wrapped), code_(code), type_(type) {
    SetFlags(VF_OWNED, true);
    rect_ = {-1, -1, -1, -1};
    if (wrapped_ != nullptr) wrapped_->Subscribe(this);
}

ParamMsgMap::~ParamMsgMap() {
    if (wrapped_ != nullptr) wrapped_->Unsubscribe(this);
    // Its listeners still find a whole object while they let go of it.
    AnnounceDestruction();
}

void ParamMsgMap::OnNotify(Notifier* source, int code, std::intptr_t data) {
    // Messages from other senders go to the visual base class unchanged.
    if (wrapped_ == nullptr || source != static_cast<Notifier*>(wrapped_)) {
        CVisualOb::OnNotify(source, code, data);
        return;
    }
    if (code == NC_DESTROYED) {
        // Cleared before Notify, because IsEditable reads this pointer when listeners ask again;
        // it also keeps the destructor from unsubscribing from a dead parameter.
        wrapped_ = nullptr;
        Notify(NC_EDITABLE_CHANGED);
    } else if (code == code_) {
        ValueChanged();
    }
}

std::string ParamMsgMap::Name() const {
    switch (type_) {
        case kParameterName: return "Parameter Name";
        case kController: return "Controller";
        case kNrpn: return "Non Registered Parameter Number";
        default: return {};
    }
}

std::string ParamMsgMap::ValueText() const {
    if (wrapped_ == nullptr) return {};
    switch (type_) {
        case kParameterName: return wrapped_->Name();
        case kController: return FormatIntText(wrapped_->MidiController());
        case kNrpn: return FormatIntText(wrapped_->MidiNrpn());
        default: return {};
    }
}

void ParamMsgMap::SetValueText(const std::string& text) {
    if (wrapped_ == nullptr) return;
    if (type_ == kController) wrapped_->SetMidiController(ParseIntText(text));
    if (type_ == kNrpn) wrapped_->SetMidiNrpn(ParseIntText(text));
}

std::string ParamMsgMap::ChoiceListText() const {
    switch (type_) {
        case kController: {
            // The controllers' list without its own first entry, after ours for none.
            const std::string_view controllers = ug_control::kControllerNames;
            // Without a comma, find gives npos, and adding 1 wraps to 0, so the whole text is
            // appended.
            return "<None>=-1," + std::string(controllers.substr(controllers.find(',') + 1));
        }
        case kNrpn: return "range 0,16383";
        default: return {};
    }
}
