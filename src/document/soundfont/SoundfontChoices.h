#pragma once
// The bank and program choices a SoundFont module's document offers on its "Bank" and "Patch"
// plugs.

#include <memory>
#include <string>

class CSoundfontBank;

/// Offers the choices of the bank a module names: the usable banks for its "Bank" plug, the
/// playable programs of the chosen bank for its "Patch" plug. The bank is taken from the shared
/// cache when the name changes (on the user-interface thread, never the audio thread).
class SoundfontChoices {
public:
    SoundfontChoices();
    ~SoundfontChoices();

    /// The choices of the plug named `plugName` for the bank file `fileName`, the bank plug
    /// standing at `bank`; empty for another plug, or when no bank is named (the type's list
    /// then stands).
    std::string For(const std::string& fileName, const std::string& plugName, int bank) const;

private:
    mutable std::string fileName_;
    mutable std::shared_ptr<const CSoundfontBank> bank_;
};
