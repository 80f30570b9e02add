#pragma once
// The choices of every plug that picks a MIDI channel.

/// "All" is -1 (every channel); the channels 1 to 16 are 0 to 15.
inline constexpr const char* kMidiChannelList = "All=-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";

/// The channel to stamp into a message for a channel choice: "All" sends on the first.
constexpr int SendingChannel(int choice) noexcept { return choice > 0 ? choice & 0x0F : 0; }
