#pragma once
// The "Freq Analyser" module: the spectrum of its input, by bins and by bands of a tenth of a
// semitone or so.

#include <array>
#include <complex>
#include <cstdint>

#include "engine/core/TripleBuffer.h"
#include "engine/core/ug_base.h"

/// A spectrum analyser: every 1024 samples of the input are windowed (Hann) and transformed; the
/// display gets the level of each of the 513 bins and of 528 bands spaced evenly in pitch over
/// eleven octaves from 10 Hz, in decibels, each smoothed over successive spectra. The work is
/// done on the audio thread once per 1024 samples, with tables made when the unit opens.
class ug_freq_anal : public ug_base {
public:
    static constexpr int kSize = 1024;
    static constexpr int kBins = kSize / 2 + 1;
    static constexpr int kBands = 528;
    struct Spectrum {
        std::array<float, kBins> bins{};
        std::array<float, kBands> bands{};
    };

    ug_freq_anal();
    ug_base* Create() override { return new ug_freq_anal; }
    void ListInterface(InterfaceObjectArray& list) override;
    void Open() override;

    /// The newest spectrum not yet taken (user-interface thread); false when there is none.
    bool TakeSpectrum(Spectrum& spectrum);
    /// The magnitudes (before decibels) of a windowed block, by bin: the transform the unit
    /// uses, for checking it.
    static std::array<float, kBins> Magnitudes(const std::array<float, kSize>& samples);

private:
    void Collect(int offset, int count) noexcept;
    void Analyse() noexcept;

    float* in_ = nullptr;
    short scale_ = 1;
    std::array<float, kSize> collected_{};
    int filled_ = 0;
    /// Each band's edges as fractional bin positions at this unit's rate.
    std::array<float, kBands> bandLow_{};
    std::array<float, kBands> bandHigh_{};
    Spectrum shown_{};
    TripleBuffer<Spectrum> spectra_;
};
