/*
 * Draws a resizable group frame with a caption in its top edge, cut from one skin picture. Open
 * fetches the picture and sets the window to its stored place, and DrawSelf works out the pieces
 * from the picture's sizes. The picture holds the four corners in its frame area, a horizontal
 * edge strip below that and a vertical one to its right. Corners go first, then the caption and
 * its end pieces, then tiled edges fill what is left.
 */
#include "editor/layout/CPanelBoxWnd.h"

#include <algorithm>

#include "document/model/PanelLayoutObjects.h"
#include "editor/layout/StoredPanelRect.h"
#include "editor/skins/Skin.h"

namespace {

/// Tiles the strip of `lines` at (srcX, srcY), at most `piece` long and `thickness` thick,
/// along [from, to) at the fixed coordinate `at`: across when `across`, else down.
void DrawRun(DrawContext& dc, const SkinPicture& lines, bool across, int from, int to, int at, int srcX, int srcY,
             int piece, int thickness) {
    // The last tile is cut to fit: a run of 25 with pieces of 10 draws 10, 10 and 5. A piece of 0
    // would never end the loop, so callers must pass a positive one.
    for (int pos = from; pos < to; pos += piece) {
        const int length = std::min(piece, to - pos);
        if (across) {
            lines.Draw(dc, pos, at, length, thickness, srcX, srcY);
        } else {
            lines.Draw(dc, at, pos, thickness, length, srcX, srcY);
        }
    }
}

}  // namespace

CPanelBoxWnd::CPanelBoxWnd(CPanelBox2& box) {
    SetFlags(VF_OWNED | VF_SELECTABLE | VF_FOCUS_FRAME | VF_RESIZABLE | VF_TRANSPARENT_TO_HITS, true);
    SetDocObject(&box);
}

void CPanelBoxWnd::Open() {
    if (IsOpen()) return;
    Skin* skin = GetSkin();
    // Without a skin the picture stays null, and DrawSelf then stops after the base drawing.
    lines_ = skin != nullptr ? skin->GetBitmap("lines", SkinPicture::kNormal) : nullptr;
    CPaintObject::Open();
    if (CDocOb* box = GetDocObject()) SetRect(StoredPanelRect(*box, GetExtent()));
}

void CPanelBoxWnd::OnNotify(Notifier* source, int code, std::intptr_t data) {
    CPaintObject::OnNotify(source, code, data);
    // Both sides are compared as Notifier pointers, so a name change from another source causes no
    // repaint here.
    if (code == NC_NAME_CHANGED && source == static_cast<Notifier*>(GetDocObject())) InvalidateRect(GetClientRect());
}

void CPanelBoxWnd::DrawSelf(DrawContext& dc) {
    CPaintObject::DrawSelf(dc);
    const auto* box = dynamic_cast<const CPanelBox2*>(GetDocObject());
    Skin* skin = GetSkin();
    if (lines_ == nullptr || box == nullptr || skin == nullptr) return;
    const int fw = lines_->FrameWidth();
    const int fh = lines_->FrameHeight();
    const int t = lines_->Description().segmentCount;
    const int e = lines_->Width() - fw;  // the edges' thickness
    // A picture whose pieces have no size would tile forever or draw nothing sensible.
    if (e <= 0 || fw < 2 || fh < 2 || t < 0 || 2 * static_cast<long long>(t) >= std::min(fw, fh)) return;
    // The check above keeps 2 * t below both frame sizes, so these lengths are at least 1 and the
    // tiling ends.
    const int pieceWidth = fw - 2 * t;   // of the horizontal strip
    const int pieceHeight = fh - 2 * t;  // of the vertical strip
    const int qw = fw / 2;
    const int qh = fh / 2;

    const Skin::TextStyle text = skin->GetTextStyle("panel_group");
    const int ch = text.font.AverageCharSize().height;
    const GfxRect client = GetClientRect();
    const int L = client.left + e / 2;
    const int R = client.right - e / 2;
    // The top edge is lowered by about half a character so that it meets the caption, which is
    // written at y 0. The quarters round down separately: a height of 14 gives 3 + 3.
    const int T = client.top + e / 2 + ch / 4 + ch / 4;
    const int B = client.bottom - e / 2;

    // With a frame 25 wide, qw is 12: the left corners use columns 0 to 11 and the right ones 13
    // to 24, passing over the middle one.
    lines_->Draw(dc, L, T, qw, qh, 0, 0);
    lines_->Draw(dc, R - qw, T, qw, qh, qw + 1, 0);
    lines_->Draw(dc, L, B - qh, qw, qh, 0, qh + 1);
    lines_->Draw(dc, R - qw, B - qh, qw, qh, qw + 1, qh + 1);

    int topFrom = L + qw;
    if (!box->caption.empty()) {
        lines_->Draw(dc, topFrom, T, t, e, fw - t, fh);
        const int textX = L + 2 * t + qw;
        dc.Text(text.font, textX, 0, DrawContext::Align::Left, box->caption, text.colour);
        // A long caption cannot push the closing piece into the right corner. At that limit
        // topFrom equals R - qw, and the top run below draws nothing.
        const int capX = std::min(textX + text.font.TextExtent(box->caption).width + t, R - qw - t);
        lines_->Draw(dc, capX, T, t, e, 0, fh);
        topFrom = capX + t;
    }
    // Reading the strip from t skips the end pieces, which serve beside the caption.
    DrawRun(dc, *lines_, true, topFrom, R - qw, T, t, fh, pieceWidth, e);
    DrawRun(dc, *lines_, true, L + qw, R - qw, B - e, t, fh, pieceWidth, e);
    DrawRun(dc, *lines_, false, T + qh, B - qh, L, fw, t, pieceHeight, e);
    DrawRun(dc, *lines_, false, T + qh, B - qh, R - e, fw, t, pieceHeight, e);
}
