#pragma once
#include <optional>
#include <string>
#include <vector>

/// One subcommand of the `quorvel` tool. Each answers the process exit status: 0 on success,
/// 1 when the work failed, 2 when it was called wrongly.
struct ToolCommand {
    const char* name;
    const char* summary;
    /// Full help text, printed for `--help`.
    const char* usage;
    int (*run)(const std::vector<std::string>& arguments);
};

/// Exit statuses shared by all subcommands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

/// Prints "quorvel: <message>" to standard error.
void ReportError(const std::string& message);

int RunInfo(const std::vector<std::string>& arguments);
int RunRender(const std::vector<std::string>& arguments);
int RunBuild(const std::vector<std::string>& arguments);
int RunDump(const std::vector<std::string>& arguments);
int RunBundle(const std::vector<std::string>& arguments);
int RunTypes(const std::vector<std::string>& arguments);
int RunPreset(const std::vector<std::string>& arguments);
int RunPanel(const std::vector<std::string>& arguments);
int RunEditor(const std::vector<std::string>& arguments);

class PluginHost;
/// Prints the plug-in's parameters (index, name, value as shown, unit) and programs.
void PrintParametersAndPrograms(const PluginHost& host);
/// Hands a .fxp or .fxb file to the plug-in as a host does; answers why not when the file is
/// refused (the plug-in is then untouched).
std::optional<std::string> LoadPresetFile(const PluginHost& host, const std::string& path);
