#pragma once
// Plays a finished sound file through the system's command-line player, without waiting for it.

#include <string>

/// Starts the system's command-line sound player ("aplay") on a WAVE file, found on the PATH
/// and started without a shell, so that no character of the file name is ever read as a
/// command. Nothing happens when there is no player. The caller never waits for the player:
/// players that have ended are collected at the next call, and only those this function
/// started, never other children of the host.
void PlaySoundFileInBackground(const std::string& path);
