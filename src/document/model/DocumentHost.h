#pragma once

class CDocOb;

/// What the objects of a document ask of the application that runs it. The application
/// implements it and hangs it on the document's root container.
class DocumentHost {
public:
    /// Stops the engine built from the patch, if one runs, and waits until no audio call uses
    /// it; answers whether one was running, i.e. whether it must be started again. Commands
    /// that change the patch's structure (reloading a module library) stop it first: units
    /// hold pointers into the structure, so none may run across the change.
    virtual bool StopEngineForEdit() = 0;
    /// Builds the engine from the changed patch and lets it run.
    virtual void RestartEngine() = 0;
    /// Lists `object` for the idle passes of the user-interface thread, until its idle
    /// operation answers false. User-interface thread only.
    virtual void WantIdle(CDocOb& object) = 0;
    /// Whether hosted plug-in libraries are loaded from a private copy of their file.
    virtual bool PrivateCopyOption() const = 0;

protected:
    ~DocumentHost() = default;
};
