#include "editor/vsthost/PopulateVstPlugin.h"

#include "document/model/HostedPluginDocument.h"
#include "editor/layout/Ctl_Wnd.h"
#include "editor/vsthost/CVstEditorArea.h"
#include "editor/vsthost/CVstParameterList.h"
#include "editor/vsthost/CVstPluginBar.h"
#include "editor/vsthost/HostedEditorWindow.h"

void PopulateVstPlugin(Ctl_VST_Plugin& module, Ctl_Wnd& frame) {
    frame.AddControl(new CVstPluginBar(module));
    // A panel drawn with no window (no display, or a picture in memory) cannot hold the
    // plug-in's windows; nor can an editor that asks for no area.
    const EditorInput* input = frame.GetInput();
    int width = 0;
    int height = 0;
    if (input != nullptr && input->window != 0 && HostedEditorWindow::Size(module.wrapper, width, height)) {
        frame.AddControl(new CVstEditorArea(module, width, height));
        return;
    }
    frame.AddControl(new CVstParameterList(module));
}
