#pragma once
#include "document/parameters/Notifiable.h"

class generic_parameter;

/// Lets a control or a mapper follow one parameter: it hears of a new value, a new list of
/// choices and a change of whether the parameter may be edited. A parameter that goes away
/// leaves the watcher unbound, so nothing reaches it through a dangling pointer; a watcher
/// may stop watching (or be destroyed) while the parameter is telling its listeners.
class ParamWatcher {
public:
    ParamWatcher() : helper_(*this) {}
    virtual ~ParamWatcher();
    ParamWatcher(const ParamWatcher&) = delete;
    ParamWatcher& operator=(const ParamWatcher&) = delete;

    virtual void OnParamChanged() = 0;
    virtual void OnListChanged() {}
    virtual void OnEditableChanged() {}

    /// Follows `parameter` (null: none) and shows its value at once.
    void Watch(generic_parameter* parameter);
    generic_parameter* Watched() const { return parameter_; }

private:
    /// The listener registered with the parameter, passing what it hears to the watcher.
    class ParamWatcherHelper : public Notifiable {
    public:
        explicit ParamWatcherHelper(ParamWatcher& watcher) : watcher_(watcher) {}
        void OnNotify(Notifier* source, int code, std::intptr_t data) override;

    private:
        ParamWatcher& watcher_;
    };

    generic_parameter* parameter_ = nullptr;
    ParamWatcherHelper helper_;
};
