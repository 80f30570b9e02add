// `quorvel panel`: an example's panel drawn from its patch and from a plug-in carrying it,
// against a picture kept with the tests, and the command's errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/ProcessRun.h"
#include "platform/gfx/ImageSurface.h"
#include "support/TempFolder.h"

namespace {

const std::string kTool = Quoted(QV_TOOL_PATH) + " ";
const std::string kPlugin = QV_PLUGIN_PATH;
const std::string kSource = QV_SOURCE_DIR;

/// How far two pictures of the same size differ: the count of pixels whose channels differ by
/// more than `slack`, and the largest difference of any channel.
struct Difference {
    int pixelsBeyondSlack = 0;
    int largest = 0;
};

Difference Compare(const ImageSurface::Picture& a, const ImageSurface::Picture& b, int slack) {
    Difference difference;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
        }
        difference.largest = std::max(difference.largest, worst);
        if (worst > slack) ++difference.pixelsBeyondSlack;
    }
    return difference;
}

class PanelCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const ProcessRun built = RunCommand(kTool + "build " + Quoted(kSource + "/examples/two-oscillators.yaml") +
                                            " -o " + Quoted(patch));
        ASSERT_EQ(built.exitCode, 0) << built.err;
    }

    TempFolder folder;
    const std::string patch = folder.File("two.dat");
};

TEST_F(PanelCommand, AnExamplePanelMatchesItsGoldenPicture) {
    const ProcessRun drawn = RunCommand(kTool + "panel " + Quoted(patch) + " -o " + Quoted(folder.File("panel.png")));
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    const auto picture = ImageSurface::ReadPng(folder.File("panel.png"));
    const auto golden = ImageSurface::ReadPng(kSource + "/tests/tool/golden/two-oscillators-panel.png");
    ASSERT_EQ(picture.width, golden.width);
    ASSERT_EQ(picture.height, golden.height);
    // Room for text drawn by other versions of the fonts; pictures are copied exactly.
    const Difference difference = Compare(picture, golden, 24);
    EXPECT_LE(difference.pixelsBeyondSlack, static_cast<int>(golden.pixels.size() / 200))
        << "largest channel difference " << difference.largest;

    // The same panel from a plug-in that carries the patch, enlarged.
    const std::string plugin = folder.File("Two.so");
    ASSERT_EQ(RunCommand(kTool + "bundle " + Quoted(kPlugin) + " " + Quoted(patch) + " -o " + Quoted(plugin)).exitCode, 0);
    const ProcessRun scaled =
        RunCommand(kTool + "panel " + Quoted(plugin) + " --scale 2 -o " + Quoted(folder.File("scaled.png")));
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    const auto enlarged = ImageSurface::ReadPng(folder.File("scaled.png"));
    ASSERT_EQ(enlarged.width, 2 * picture.width);
    ASSERT_EQ(enlarged.height, 2 * picture.height);
    for (int y = 0; y < enlarged.height; y += 7) {
        for (int x = 0; x < enlarged.width; x += 5) {
            ASSERT_EQ(enlarged.pixels[y * enlarged.width + x], picture.pixels[(y / 2) * picture.width + x / 2]);
        }
    }
}

TEST_F(PanelCommand, WrongCallsAndUnreadableFilesSaySo) {
    struct Case {
        std::string arguments;
        int exitCode;
    };
    const std::string out = " -o " + Quoted(folder.File("x.png"));
    const Case cases[] = {
        {Quoted(patch), 2},
        {Quoted(patch) + out + " --scale 0", 2},
        {Quoted(patch) + out + " --scale two", 2},
        {Quoted(patch) + " " + Quoted(patch) + out, 2},
        {Quoted(folder.File("missing.dat")) + out, 1},
        {Quoted(patch) + " -o " + Quoted(folder.File("no/folder/x.png")), 1},
    };
    for (const Case& c : cases) {
        const ProcessRun run = RunCommand(kTool + "panel " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find("quorvel: "), std::string::npos) << c.arguments;
    }
}

}  // namespace
