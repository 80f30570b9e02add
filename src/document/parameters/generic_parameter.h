#pragma once
// The one interface through which the host, the panel and the engine read and write any kind of
// parameter without knowing what lies behind it.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "document/parameters/Notifier.h"
#include "document/parameters/gp_array.h"

/// The random numbers behind Randomise: a Mersenne twister owned and seeded by the caller (the
/// editor seeds it from the clock, tests with a constant), so that a given seed randomises a
/// parameter the same way every time.
using RandomSource = std::mt19937;

/// A named value that the host, the panel and the engine read and write without knowing what
/// lies behind it: a plug, a control, a container setting, a module property. The value's master
/// form is its text; the normalised (0 ... 1) form and the display text are derived from it by
/// data type, and observers hear of every change (NC_VALUE_CHANGED).
///
/// The Notifier base is virtual because document objects are notifiers in their own right and
/// some of them (controls) are parameters too: they must have one observer list, not two.
class generic_parameter : public virtual Notifier {
public:
    /// Observers hear NC_DESTROYED while the parameter part is alive, so that they can still
    /// match the notifier against the generic_parameter pointers they hold (a conversion through
    /// the virtual base that needs the object). The derived parts are gone by then: a class
    /// whose observers need more calls AnnounceDestruction() in its own destructor.
    ~generic_parameter() override;

    virtual bool IsAutomatable() const { return false; }
    virtual int MidiController() const { return -1; }
    virtual int MidiNrpn() const { return -1; }
    virtual void SetMidiController(int) {}
    virtual void SetMidiNrpn(int) {}

    /// Lists: the value's place between the smallest and largest choice (0 when they are equal);
    /// doubles: the value times 0.1; bools: 1 for "1"; every other type: 0.
    virtual float NormalisedValue() const;
    /// Lists: the nearest choice value to x of the way from the smallest to the largest; bools:
    /// "1" above one half; other types ignore it unless a subclass knows better.
    virtual void SetNormalisedValue(float x);

    virtual std::string UnitLabel() const = 0;

    /// Fills every element: lists with integers drawn evenly from the choice values' span,
    /// doubles with values from 0 to 10; other types are left alone.
    virtual void Randomise(gp_array& values, RandomSource& random);
    /// An array of `count` values of this parameter's data type, writing through to it.
    virtual gp_array MakeValueArray(std::size_t count);

    /// Tells parameters of the same name apart: 0 for plugs and container settings, 1 for the
    /// parameters of hosted plug-ins.
    virtual std::uint8_t KindByte() const = 0;
    virtual bool IsShown() const = 0;
    virtual bool IsEditable() const = 0;
    virtual std::string ValueText() const = 0;
    /// Lists: the text of the current choice; bools: "true" or "false"; others: the value text.
    virtual std::string DisplayText() const;
    virtual void SetValueText(const std::string& text) = 0;
    virtual std::string Name() const = 0;
    virtual int DataType() const = 0;
    virtual std::string ChoiceListText() const = 0;
    virtual int MinChoiceValue() const;
    virtual int MaxChoiceValue() const;
    virtual std::string HintText() const = 0;
    virtual bool ChoicesShownAsList() const = 0;
    virtual bool HasChoices() const = 0;
    virtual int Extra() const { return 0; }

    /// Tells observers that the value changed; a change made by the engine is flagged so that
    /// the host table does not echo it back to the host as automation.
    void ValueChanged(bool fromEngine = false);
};
