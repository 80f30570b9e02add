// Waveshapers played through the plug-in: the curve comes from the module's stored points or
// formula, follows program changes unless told not to, and follows an edit on the document side.
#include <gtest/gtest.h>

#include <string>

#include "document/model/CControl.h"
#include "support/PatchBuilder.h"
#include "support/PlayedPatch.h"

namespace {

/// A waveshaper whose input is held at 3 V, wired to the host output, with a curve per program.
struct ShaperPatch {
    ShaperPatch(const std::string& type, const std::string& program0, const std::string& program1,
                bool ignoreProgramChange = false) {
        patch.Add("Patch Select", "Programs");
        shaper = dynamic_cast<CControl*>(&patch.Add(type, "Shaper"));
        patch.Set(*shaper, "Signal In", "3");
        if (ignoreProgramChange) patch.Set(*shaper, "Ignore Program Change", "1");
        shaper->FindPlug("Signal Out")->Connect(SpareOf(*patch.Patch().IoModule()));
        shaper->SetProgramValueText(0, program0);
        shaper->SetProgramValueText(1, program1);
    }
    PatchBuilder patch;
    CControl* shaper = nullptr;
};

TEST(WaveshapersThroughPlugin, TheStoredCurveOfTheProgramShapesTheInput) {
    struct Case {
        const char* type;
        const char* program0;
        const char* program1;
        bool ignore;
        float before;
        float after;
    };
    const Case cases[] = {
        {"WaveShaper2", "x * 2", "x ^ 2 - 1", false, 0.6f, 0.8f},
        {"WaveShaper2", "x * 2", "x ^ 2 - 1", true, 0.6f, 0.6f},
        {"WaveShaper", "(-5.0,5.0)(5.0,-5.0)", "(-5.0,0.0)(5.0,4.0)", false, -0.3f, 0.32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.program1 + (c.ignore ? " ignoring program changes" : ""));
        ShaperPatch patch(c.type, c.program0, c.program1, c.ignore);
        PlayedPatch played(patch.patch);
        played.RenderUntil(256);
        EXPECT_NEAR(played.Output(0)[255], c.before, 1e-5f);
        played.Effect()->dispatcher(played.Effect(), effSetProgram, 0, 1, nullptr, 0);
        played.RenderUntil(512);
        EXPECT_NEAR(played.Output(0).back(), c.after, 1e-5f);
    }
}

TEST(WaveshapersThroughPlugin, AnEditedFormulaReachesTheOutputAtTheNextBlock) {
    ShaperPatch patch("WaveShaper2", "x", "x");
    PlayedPatch played(patch.patch, 64);
    played.RenderUntil(640);
    patch.shaper->SetProgramValueText(-1, "5 - x");
    played.RenderUntil(640 + 64);
    EXPECT_NEAR(played.Output(0)[639], 0.3f, 1e-6f);
    EXPECT_NEAR(played.Output(0)[640], 0.2f, 1e-6f);
}

} // namespace
