#pragma once

class Ctl_Text;
class Ctl_Wnd;

/// The text entry's panel content: a field editing its text and, when the text is a file
/// name (its output leads to a file-name input), a button beside it that picks the file.
void PopulateText(Ctl_Text& text, Ctl_Wnd& frame);
