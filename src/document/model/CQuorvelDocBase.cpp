#include "document/model/CQuorvelDocBase.h"

#include "document/parameters/NumberText.h"
#include "document/registry/ModuleRegistry.h"
#include "platform/os/MessageSink.h"

namespace {

void RefuseNewerVersion(int version) {
    // The version is shown as a single-precision number with two decimals, whatever the locale.
    const std::string number = FormatFixedText(static_cast<float>(version) * 0.01f, 2);
    MessageSink::Current().Show("Load Cancelled.  File created by a newer version of Quorvel (V" + number +
                                    "). See Quorvel web site for latest version.",
                                MessageIcon::Information);
}

/// A value of the editing application: the plug-in reads past it and keeps its own.
template <class T>
void IoEditorSetting(Archive& ar, bool pluginMode, T& setting) {
    T value = setting;
    ar.Io(value);
    if (!pluginMode) setting = value;
}

/// A flag that the file stores as a 32-bit integer; `keep` false reads past it.
void IoIntFlag(Archive& ar, bool& flag, bool keep = true) {
    bool value = flag;
    ar.IoIntFlag(value);
    if (keep) flag = value;
}

template <class T>
void Skip(Archive& ar) {
    T ignored{};
    ar.Io(ignored);
}

}  // namespace

bool CQuorvelDocBase::Serialize(Archive& ar, bool pluginMode, bool shareCarriedFiles) {
    int32_t version = kCurrentFileVersion;
    ar.Io(version);
    if (version > kCurrentFileVersion) {
        RefuseNewerVersion(version);
        fileVersion = kCurrentFileVersion;
        return false;
    }
    ar.SetFileVersion(version);
    fileVersion = version;

    if (version > 82) ar.Io(embeddedFiles);
    // The plug-in registers the libraries a patch carries before it reads the modules, which
    // find their external types by identifier.
    if (ar.IsLoading() && (pluginMode || shareCarriedFiles)) {
        std::vector<std::unique_ptr<imbedded_file>> handed;
        if (pluginMode) {
            handed.swap(embeddedFiles);
        } else {
            for (const auto& file : embeddedFiles) handed.push_back(std::make_unique<imbedded_file>(*file));
        }
        if (ModuleRegistry* registry = ModuleRegistry::Current()) registry->RegisterEmbeddedFiles(std::move(handed));
    }
    if (version >= 16 && version <= 48) Skip<std::string>(ar);
    if (version >= 21 && version <= 47) {
        for (int i = 0; i < 3; ++i) ar.ReadBlock(60);
    }
    IoEditorSetting(ar, pluginMode, editorText2);
    if (version >= 9) IoIntFlag(ar, editorFlag1, !pluginMode);
    if (version >= 20) IoIntFlag(ar, editMode, !pluginMode);
    if (version >= 45) IoIntFlag(ar, privateCopyOption, !pluginMode);
    if (version >= 56) {
        ar.Io(pluginId);
        if (version >= 62) IoEditorSetting(ar, pluginMode, editorText1);
        if (version >= 58) {
            Skip<int32_t>(ar);
            ar.Io(aboutText);
        }
        if (version >= 64) IoIntFlag(ar, canMono);
        if (version >= 57) {
            ar.Io(panelWidth);
            ar.Io(panelHeight);
        }
        if (version >= 69) {
            ar.Io(optionFlags);
            ar.Io(programCount);
            if (version >= 71) ar.Io(vendorName);
            if (version >= 86) ar.Io(pluginText2);
            if (version < 94400) Skip<std::string>(ar);
            ar.Io(productName);
        }
        int32_t hasSkins = skins.empty() ? 0 : 1;
        ar.Io(hasSkins);
        if (hasSkins != 0) {
            int32_t count = static_cast<int32_t>(skins.size());
            ar.Io(count);
            if (ar.IsLoading()) {
                // Each stored skin takes at least five bytes; more skins than bytes is a lie.
                if (count < 0) throw ArchiveException(ArchiveError::Generic, "negative skin count");
                ar.RequireBytes(static_cast<uint64_t>(count) * 5);
                skins.resize(static_cast<std::size_t>(count));
            }
            for (auto& skin : skins) skin.Serialize(ar);
        }
    }

    ar.Io(root);
    if (version >= 11 && version <= 15) Skip<std::string>(ar);
    fileVersion = kCurrentFileVersion;
    if (ar.IsStoring()) return true;
    // Every object read must belong to the tree, and every connection join plugs of its own
    // container: otherwise pointers could outlive what they point to.
    if (root != nullptr) root->ValidateConnections();
    ar.RequireAllClaimed();
    if (root == nullptr) return false;
    root->AfterLoad();
    return true;
}
