#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/parameters/generic_parameter.h"
#include "document/registry/InterfaceObject.h"

// Test helpers live in their own namespace so that other test folders may use the same names.
namespace parameters_test {

// A parameter that keeps its value text and choices as plain fields, so that tests exercise the
// generic behaviour and nothing else.
class TestParameter : public generic_parameter {
public:
    TestParameter(std::string name, int dataType, std::string value = {}, std::string choices = {})
        : name_(std::move(name)), dataType_(dataType), value_(std::move(value)), choices_(std::move(choices)) {}

    std::string Name() const override { return name_; }
    int DataType() const override { return dataType_; }
    std::string ValueText() const override { return value_; }
    void SetValueText(const std::string& text) override {
        value_ = text;
        writes.push_back(text);
    }
    std::string ChoiceListText() const override { return choices_; }
    bool IsAutomatable() const override { return automatable; }
    std::uint8_t KindByte() const override { return kind; }

    std::string UnitLabel() const override { return {}; }
    bool IsShown() const override { return true; }
    bool IsEditable() const override { return true; }
    std::string HintText() const override { return {}; }
    bool ChoicesShownAsList() const override { return true; }
    bool HasChoices() const override { return !choices_.empty(); }

    bool automatable = false;
    std::uint8_t kind = 0;
    /// Every value text written, in order.
    std::vector<std::string> writes;

private:
    std::string name_;
    int dataType_;
    std::string value_;
    std::string choices_;
};

// One notification as an observer received it.
struct Heard {
    std::string observer;
    Notifier* notifier;
    int code;
    std::intptr_t argument;

    bool operator==(const Heard&) const = default;
};

// An observer that writes what it hears into a log shared with other observers, so that the
// order between observers shows. `react` runs after logging, to let a test act mid-notification.
class LoggingObserver : public Notifiable {
public:
    LoggingObserver(std::string name, std::vector<Heard>& log) : name_(std::move(name)), log_(log) {}

    void OnNotify(Notifier* notifier, int code, std::intptr_t argument) override {
        log_.push_back({name_, notifier, code, argument});
        if (react) {
            react();
        }
    }

    std::function<void()> react;

private:
    std::string name_;
    std::vector<Heard>& log_;
};

}  // namespace parameters_test
