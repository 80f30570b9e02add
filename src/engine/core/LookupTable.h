#pragma once
// Tables of curves and waveforms computed once and shared, so that modules need not call pow, exp
// or sin per sample.

#include <cstdint>
#include <memory>

/// A curve or waveform computed once and then only read: modules share such tables instead of
/// calling pow, exp or sin per sample. It starts empty; whoever obtains it first fills it and
/// marks it filled, so later users find it ready.
class LookupTable {
public:
    LookupTable() = default;
    LookupTable(LookupTable&&) noexcept = default;
    LookupTable& operator=(LookupTable&&) noexcept = default;
    virtual ~LookupTable() = default;

    int Size() const noexcept { return size_; }
    bool Filled() const noexcept { return filled_; }
    void SetFilled(bool filled) noexcept { filled_ = filled; }
    /// Replaces the data by `entries` entries whose contents are undefined until written.
    virtual void SetSize(int entries) = 0;

protected:
    int size_ = 0;
    bool filled_ = false;
};

/// The owned entry array of a table, shared by the float and the integer kind.
template <class Entry>
class LookupStorage : public LookupTable {
public:
    void SetSize(int entries) override {
        data_.reset();
        size_ = 0;
        data_.reset(new Entry[static_cast<std::size_t>(entries)]);
        size_ = entries;
    }
    Entry* Data() noexcept { return data_.get(); }
    const Entry* Data() const noexcept { return data_.get(); }
    Entry GetValue(int index) const noexcept { return data_[static_cast<std::size_t>(index)]; }

protected:
    std::unique_ptr<Entry[]> data_;
};

/// A table of floats. It never holds denormals: a value too small to matter is stored as 0, so
/// code reading it never drops into the processor's slow path.
class ULookup : public LookupStorage<float> {
public:
    void SetValue(int index, float value) noexcept {
        const bool tiny = value != 0.0f && value > -1e-20f && value < 1e-20f;
        data_[static_cast<std::size_t>(index)] = tiny ? 0.0f : value;
    }
    /// Linear interpolation over a 514-entry curve: x = 0 reads entry 0, x = 1 entry 512 (513
    /// is the guard). x below 0 reads as 0 and x above 1 as 1, so no input reads past the end.
    float InterpolatedValue(float x) const noexcept {
        const float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
        const float h = 512.0f * clamped;
        const int k = static_cast<int>(h);
        const float* t = data_.get() + k;
        return t[0] + (h - static_cast<float>(k)) * (t[1] - t[0]);
    }
};

/// A table of 32-bit unsigned integers, for values that must stay exact (phase increments).
class ULookup_Integer : public LookupStorage<std::uint32_t> {
public:
    void SetRawValue(int index, std::uint32_t value) noexcept {
        data_[static_cast<std::size_t>(index)] = value;
    }
};
