#include "platform/os/SoundFilePlayer.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::mutex playersMutex;
/// Players started and not yet collected.
std::vector<pid_t> players;

void CollectEndedPlayers() {
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                  players.end());
}

} // namespace

void PlaySoundFileInBackground(const std::string& path) {
    const std::lock_guard lock(playersMutex);
    CollectEndedPlayers();
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    // The player's chatter does not belong in the host's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "aplay";
    std::string quiet = "-q";
    std::string endOfOptions = "--";
    std::string file = path;
    char* arguments[] = {program.data(), quiet.data(), endOfOptions.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "aplay", &actions, nullptr, arguments, environ) == 0) {
        try {
            players.push_back(pid);
        } catch (...) {
            // Without room to remember it the player is left to end on its own.
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
