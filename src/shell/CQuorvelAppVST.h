#pragma once
#include <memory>
#include <string>

#include "shell/CQuorvelAppBase.h"
#include "shell/CQuorvelDocVST.h"

class QvVst;

/// The application object inside each plug-in instance: it finds the patch (carried inside the
/// library or in the ".dat" file beside it), reads it, and runs the engine on the shell's
/// request.
class CQuorvelAppVST : public CQuorvelAppBase {
public:
    CQuorvelAppVST() = default;
    ~CQuorvelAppVST() override;
    CQuorvelAppVST(const CQuorvelAppVST&) = delete;
    CQuorvelAppVST& operator=(const CQuorvelAppVST&) = delete;

    /// Start-up against this library's own patch.
    bool StartUp() override;
    /// Start-up around a patch that is already in memory instead of one read from disk.
    bool StartUp(std::unique_ptr<CQuorvelDocVST> document);
    CQuorvelDocBase* Document() override { return document.get(); }
    const VstTimeInfo* HostTimeInfo(int flags) noexcept override;
    void DeliverHostParameters() noexcept override;

    /// Replaces the document with the patch found for the library at `libraryPath`; true when a
    /// root container was read.
    bool LoadPatch(const std::string& libraryPath);
    /// Connects the patch container's visible audio and MIDI plugs to new "VST Output" and "VST
    /// Input" modules in the root, through which the engine meets the host.
    void WireHostModules();
    /// Stops any running engine and builds a new one from `root` for host blocks of
    /// `blockSize`; without a patch, or when building fails, no engine runs. Throws what
    /// building throws (out of memory), with no engine left behind.
    void StartEngine(CContainer* root, int blockSize);
    /// Closes and destroys the engine, then shows what it reported meanwhile.
    void StopEngine();
    void DeleteDocument() { document.reset(); }

    QvVst* plugin = nullptr;
    std::unique_ptr<CQuorvelDocVST> document;
    std::string companyName;

private:
    /// Takes the process-wide holds and records where and on which thread we run.
    void PrepareServices();
    /// Reads the document from the archive `open` answers; stream errors are reported naming
    /// `origin` and leave the document without a patch.
    template <class OpenArchive>
    bool ReadPatch(OpenArchive open, const std::string& origin);
    /// Gives the files the loaded patch carries to the process-wide registry, which writes out
    /// and registers its libraries and keeps the others for modules to read.
    void HandOverEmbeddedFiles();
    bool holdsServices = false;
};
