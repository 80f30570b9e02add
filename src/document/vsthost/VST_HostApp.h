#pragma once
// What a hosted plug-in's wrapper asks of the module that owns it, and what that module asks of
// the running unit.

#include "platform/vst2/Vst2.h"

/// The running engine as a hosted plug-in sees it. The unit of the owning module installs it
/// while it is open; the answers are read from whatever thread the plug-in calls from.
class VST_EngineLink {
public:
    virtual const VstTimeInfo* TimeInfo(int flags) noexcept = 0;
    virtual float EngineSampleRate() const noexcept = 0;
    virtual int EngineBlockSize() const noexcept = 0;

protected:
    ~VST_EngineLink() = default;
};

/// The owner of a `VST_Wrapper`: the document module that hosts the plug-in.
class VST_HostApp {
public:
    /// The plug-in asked for idle calls (user-interface thread): the owner calls the wrapper's
    /// Idle from its idle passes until that answers false. Answers false when it cannot yet
    /// (nothing runs idle passes for it): the request is then made again later.
    virtual bool IdleRequest() = 0;
    /// The engine's time information for the plug-in, or null while no engine runs.
    virtual const VstTimeInfo* GetTimeInfo(int flags) noexcept = 0;
    virtual float GetSampleRate() const noexcept = 0;
    /// The largest number of samples the plug-in is ever handed in one call.
    virtual int GetBlockSize() const noexcept = 0;
    /// The plug-in moved one of its parameters (user-interface thread).
    virtual void Automate(int index, float value) = 0;
    /// Whether the library is loaded from a private copy of its file.
    virtual bool LoadsPrivateCopy() const = 0;

protected:
    ~VST_HostApp() = default;
};
