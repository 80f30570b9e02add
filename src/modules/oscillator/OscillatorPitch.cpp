/*
 * Loads the shared pitch table and sets the rate-dependent constants for the kilohertz scale.
 */
#include "modules/oscillator/OscillatorPitch.h"

#include "engine/core/ug_base.h"

void OscillatorPitch::Open(const ug_base& unit) {
    table_ = OscPitchLookup::Obtain(unit).Data();
    const float rate = unit.SampleRate();
    incrementPerHertz_ = 4294967296.0f / rate;
    nyquist_ = rate * 0.5f;
}
