#pragma once
#include <memory>
#include <string>

#include <vector>

#include "document/model/CContainer.h"
#include "document/model/SkinRecords.h"
#include "document/model/imbedded_file.h"

class Archive;
class CQuorvelAppBase;

/// The loaded patch: the root container and the document-wide settings that the plug-in reports
/// to its host (ID, names, option flags, program count, panel size).
class CQuorvelDocBase {
public:
    /// Version written by this program; files of a later version are refused.
    static constexpr int kCurrentFileVersion = 94710;

    virtual ~CQuorvelDocBase() = default;

    /// Throws away the patch.
    virtual void DeleteContents() = 0;

    /// Reads or writes a whole patch file or resource. In plug-in mode the editing application's
    /// own settings are read past but not kept. Answers false, after telling the user, for a file
    /// of a newer version; stream errors are thrown as ArchiveException.
    /// Outside plug-in mode `shareCarriedFiles` also hands copies of the carried files to the
    /// module registry before the modules are read, so that modules of carried libraries find
    /// their types, while the document keeps its own files.
    bool Serialize(Archive& ar, bool pluginMode, bool shareCarriedFiles = false);

    std::unique_ptr<CContainer> root;
    /// Files carried inside the patch, written out beside the plug-in when it loads.
    std::vector<std::unique_ptr<imbedded_file>> embeddedFiles;
    /// Skins carried inside the patch, kept as stored until the skin list takes them.
    std::vector<SkinInfo> skins;
    bool editorFlag1 = false;
    bool editMode = true;
    std::string pluginId;
    std::string editorText1;
    bool canMono = true;
    std::string aboutText;
    std::string productName;
    std::string vendorName;
    std::string pluginText2;
    /// Bit 0: the plug-in is an instrument. Bit 1: outputs are announced as stereo pairs.
    int optionFlags = 0;
    int programCount = 16;
    int panelWidth = 0;
    int panelHeight = 0;
    std::string editorText2;
    int fileVersion = kCurrentFileVersion;
    bool privateCopyOption = false;
    CQuorvelAppBase* app = nullptr;
};
