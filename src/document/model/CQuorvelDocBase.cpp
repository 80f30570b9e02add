#include "document/model/CQuorvelDocBase.h"

#include <cstdio>

#include "document/archive/Archive.h"
#include "platform/os/MessageSink.h"

namespace {

/// Reads a value that only the editing application keeps.
template <class T>
void ReadSetting(bool pluginMode, T& setting, T value) {
    if (!pluginMode) setting = value;
}

void RefuseNewerVersion(int version) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Load Cancelled.  File created by a newer version of Quorvel (V%.2f). See Quorvel web site for "
                  "latest version.",
                  static_cast<double>(static_cast<float>(version) * 0.01f));
    MessageSink::Current().Show(text, MessageIcon::Information);
}

}  // namespace

bool CQuorvelDocBase::Load(Archive& ar, bool pluginMode) {
    const int version = ar.ReadInt();
    if (version > kCurrentFileVersion) {
        RefuseNewerVersion(version);
        fileVersion = kCurrentFileVersion;
        return false;
    }
    ar.SetFileVersion(version);
    fileVersion = version;

    if (version > 82) {
        // Files embedded in the patch are written out beside the plug-in by their own classes.
        ar.ReadOwnedObjectList();
    }
    if (version >= 16 && version <= 48) ar.ReadString();
    if (version >= 21 && version <= 47) {
        for (int i = 0; i < 3; ++i) ar.ReadBlock(60);
    }
    ReadSetting(pluginMode, editorText2, ar.ReadString());
    if (version >= 9) ReadSetting(pluginMode, editorFlag1, ar.ReadInt() != 0);
    if (version >= 20) ReadSetting(pluginMode, editMode, ar.ReadInt() != 0);
    if (version >= 45) ReadSetting(pluginMode, privateCopyOption, ar.ReadInt() != 0);
    if (version >= 56) {
        pluginId = ar.ReadString();
        if (version >= 62) ReadSetting(pluginMode, editorText1, ar.ReadString());
        if (version >= 58) {
            ar.ReadInt();
            aboutText = ar.ReadString();
        }
        if (version >= 64) canMono = ar.ReadInt() != 0;
        if (version >= 57) {
            panelWidth = ar.ReadInt();
            panelHeight = ar.ReadInt();
        }
        if (version >= 69) {
            optionFlags = ar.ReadInt();
            programCount = ar.ReadInt();
            if (version >= 71) vendorName = ar.ReadString();
            if (version >= 86) pluginText2 = ar.ReadString();
            if (version < 94400) ar.ReadString();
            productName = ar.ReadString();
        }
        hasSkins = ar.ReadInt();
        if (hasSkins != 0) {
            const int skins = ar.ReadInt();
            for (int i = 0; i < skins; ++i) {
                ar.ReadString();
                ar.ReadOwnedObjectList();
                ar.ReadOwnedObjectList();
            }
        }
    }

    // The root container. No container class is known to the stream yet, so a real patch stops
    // here with the registry's unknown-class error.
    if (ar.ReadObject() != nullptr) {
        throw ArchiveException(ArchiveError::BadClass, "the patch root is not a container");
    }
    if (version >= 11 && version <= 15) ar.ReadString();
    fileVersion = kCurrentFileVersion;
    return root != nullptr;
}
