#pragma once
// Plug hints the wave file modules share.

/// The hint of the "File Name" plug of "Audio In" and "Audio Out".
inline constexpr const char* kWaveFileNameHint =
    "Enter the .WAV filename.  Check the menu 'Audio - Preferences' for the default directory.";
/// What a change that only a new engine takes up reports.
inline constexpr const char* kRestartSound = "For change to take effect, Restart sound";
