/*
 * Default editor behaviour: open and close only record the parent window and a flag, creating no
 * window.
 */
#include "platform/vst2/AEffEditor.h"

bool AEffEditor::getRect(ERect** rect) noexcept {
    if (rect) {
        *rect = nullptr;
    }
    return false;
}

bool AEffEditor::open(void* parent) noexcept {
    parentWindow = parent;
    opened = true;
    return true;
}

void AEffEditor::close() noexcept {
    parentWindow = nullptr;
    opened = false;
}
