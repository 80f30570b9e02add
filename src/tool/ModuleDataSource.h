#pragma once
// The data of their own that step and drum sequencers and hosted plug-in modules hold, in a
// patch source: what differs from a new module's is written as readable keys and read back to
// the same data.

#include <functional>
#include <optional>
#include <string>

#include "tool/PatchSource.h"

class CPattSeq;
class Ctl_VST_Plugin;

/// Where problems found while applying a source go.
using SourceErrorSink = std::function<void(SourceMark mark, const std::string& message)>;

/// The tempo, song and patterns in which the sequencer differs from `fresh`, a new one of its
/// kind; nullopt when it differs in none.
std::optional<SequencerSource> DescribeSequencer(const CPattSeq& module, const CPattSeq& fresh);
void ApplySequencer(const SequencerSource& source, CPattSeq& module, const SourceErrorSink& error);

/// The plug-in reference and stored state, where they differ from `fresh`'s.
std::optional<HostedPluginSource> DescribeHostedPlugin(const Ctl_VST_Plugin& module, const Ctl_VST_Plugin& fresh);
void ApplyHostedPlugin(const HostedPluginSource& source, Ctl_VST_Plugin& module, const SourceErrorSink& error);
