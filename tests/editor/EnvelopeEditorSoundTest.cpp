// Editing an envelope in its panel editor changes what the plug-in plays: a tone shaped by a
// multistage envelope, a point dragged on a headless panel while the plug-in runs, and the next
// note rendered after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/model/ModuleDocuments.h"
#include "editor/displays/EnvelopeEditor.h"
#include "editor/skins/SkinManager.h"
#include "editor/visual/CMyOwnerDrawn.h"
#include "editor/visual/CQuorvelViewBase.h"
#include "platform/gfx/ImageSurface.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

constexpr std::uint8_t kNoteOn = 0x90, kNoteOff = 0x80;

/// The loudest sample in [from, to).
float Peak(const std::vector<float>& out, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

TEST(EnvelopeEditorSound, DraggingTheSustainPointDownPlaysTheNextNoteQuieterWhileHeld) {
    // Notes -> oscillator -> linear amplifier, whose volume the multistage envelope sets.
    PatchBuilder patch;
    CUG& io = *patch.Patch().IoModule();
    patch.Set(patch.Patch(), "Polyphony", "1");
    CUG& notes = patch.Add("Midi to CV", "Notes");
    CUG& tone = patch.Add("Oscillator", "Tone");
    auto& shape = dynamic_cast<Ctl_Env_Edit&>(patch.Add("Multistage Env", "Shape"));
    CUG& amp = patch.Add("VCA", "Amp");
    patch.Set(amp, "Response Curve", "2");
    SpareOf(io).Connect(*notes.FindPlug("MIDI In"));
    patch.Connect(notes, "Pitch", tone, "Pitch");
    patch.Connect(tone, "Audio Out", amp, "Signal");
    patch.Connect(notes, "Gate", shape, "Gate");
    patch.Connect(shape, "Signal Out", amp, "Volume");
    amp.FindPlug("Output")->Connect(SpareOf(io));
    PlayedPatch played(patch);

    // The default envelope holds at 0.8 from 0.4 s on and falls to 0 within 0.6 s after the
    // note ends.
    played.Midi(100, kNoteOn, 60, 100);
    played.Midi(30000, kNoteOff, 60, 0);
    played.RenderUntil(60000);
    const float before = Peak(played.Output(0), 20000, 30000);
    ASSERT_GT(before, 0.1f);

    SkinManager skins;
    CQuorvelViewBase root{skins};
    root.SetRect({0, 0, 300, 200});
    auto* surface = new CPaintObject;
    root.AddOwnedChild(surface, true);
    surface->SetRect({0, 0, 300, 200});
    auto owner = std::make_unique<EnvelopeEditor>(shape);
    EnvelopeEditor& editor = *owner;
    auto* window = new CMyOwnerDrawn(std::move(owner), &shape);
    surface->AddOwnedChild(window, false);
    window->SetRect({0, 0, EnvelopeEditor::kWidth, EnvelopeEditor::kCurveHeight + EnvelopeEditor::kReadoutHeight});
    root.Open();
    ImageSurface picture(300, 200);
    root.Paint(picture);
    const auto from = editor.PixelOf({0.4, 0.8});
    const auto to = editor.PixelOf({0.4, 0.2});
    root.MouseDown(kMouseLeft, from.x, from.y);
    root.MouseMove(kMouseLeft, to.x, to.y);
    root.MouseUp(0, to.x, to.y);

    played.Midi(60100, kNoteOn, 60, 100);
    played.Midi(90000, kNoteOff, 60, 0);
    played.RenderUntil(95000);
    const float after = Peak(played.Output(0), 80000, 90000);
    EXPECT_NEAR(after / before, 0.2f / 0.8f, 0.02f);
    EXPECT_NEAR(Peak(played.Output(0), 60100 + 4000, 60100 + 4500), before / 0.8f, 0.05f * before)
        << "the attack to the first point is untouched";
}

}  // namespace
