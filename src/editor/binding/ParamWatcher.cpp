/*
 * Keeps a helper subscribed to at most one parameter and turns its notification codes into virtual
 * calls on the watcher.
 */
#include "editor/binding/ParamWatcher.h"

#include "document/parameters/generic_parameter.h"

// With null, Watch returns before OnParamChanged, which is pure virtual at this level and must not
// be reached from the destructor.
ParamWatcher::~ParamWatcher() { Watch(nullptr); }

void ParamWatcher::Watch(generic_parameter* parameter) {
    if (parameter_ != nullptr) parameter_->Unsubscribe(&helper_);
    parameter_ = parameter;
    if (parameter_ == nullptr) return;
    parameter_->Subscribe(&helper_);
    OnParamChanged();
}

void ParamWatcher::ParamWatcherHelper::OnNotify(Notifier* source, int code, std::intptr_t data) {
    if (watcher_.parameter_ == nullptr || source != static_cast<Notifier*>(watcher_.parameter_)) return;
    switch (code) {
        case NC_DESTROYED:
            watcher_.Watch(nullptr);
            break;
        case NC_VALUE_CHANGED:
            watcher_.OnParamChanged();
            break;
        case NC_LIST_CHANGED:
            watcher_.OnListChanged();
            break;
        case NC_EDITABLE_CHANGED:
            watcher_.OnEditableChanged();
            break;
        default:
            break;
    }
}
