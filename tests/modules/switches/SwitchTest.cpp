// The two switches built from a patch: which output or input the choice selects, a choice
// beyond the plugs, a running signal carried through, and what a change of choice leaves
// behind on the plug that was selected before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/CUG.h"
#include "modules/switches/SwitchesRig.h"

namespace {

using namespace switches_test;

std::vector<float> Filled(float value) { return std::vector<float>(PatchRig::kBlock, value); }

/// A switch whose outputs each feed a module of their own, so that the engine gives it
/// those outputs; the input is a stored value or a running tone.
struct OneToMany {
    OneToMany(int outputs, bool tone) : sw(rig.patch.Add("Switch (1->Many)")) {
        for (int k = 0; k < outputs; ++k) {
            receivers.push_back(&rig.patch.Add("Float Adder"));
            EXPECT_NE(SpareOf(sw).Connect(*receivers.back()->FindPlug("In")), nullptr);
        }
        if (tone) {
            source = &rig.patch.Add("1 KHz Tone");
            rig.patch.Connect(*source, "Signal Out", sw, "Input");
        } else {
            rig.patch.Set(sw, "Input", "5");
        }
    }
    std::vector<float> Output(int k) const { return PatchRig::Block(sw, 2 + k); }
    std::vector<float> Tone() const { return PatchRig::Block(*source, 0); }

    PatchRig rig;
    CUG& sw;
    std::vector<CUG*> receivers;
    CUG* source = nullptr;
};

TEST(Switches, OneToManyRoutesToTheChosenOutputAndBeyondTheLastToTheLast) {
    const struct {
        const char* choice;
        int output;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 2}, {"9", 2}, {"-1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Choice ") + c.choice);
        OneToMany patch(3, false);
        patch.rig.patch.Set(patch.sw, "Choice", c.choice);
        patch.rig.Start();
        patch.rig.RunBlocks(3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(patch.Output(k), Filled(k == c.output ? 0.5f : 0.0f)) << "output " << k;
        }
        EXPECT_TRUE(patch.sw.unit->asleep) << "a static input is copied for one block";
    }
}

TEST(Switches, OneToManyCarriesARunningInputAndSilencesTheOutputItLeaves) {
    OneToMany patch(2, true);
    patch.rig.Start();
    patch.rig.RunBlocks(2);
    EXPECT_EQ(patch.Output(0), patch.Tone());
    EXPECT_EQ(patch.Output(1), Filled(0.0f));

    PatchRig::Change(patch.sw, "Choice", "1");
    for (int block = 0; block < 3; ++block) {
        patch.rig.RunBlocks(1);
        EXPECT_EQ(patch.Output(1), patch.Tone()) << block;
        EXPECT_EQ(patch.Output(0), Filled(0.0f)) << block;
    }
    EXPECT_TRUE(patch.receivers[0]->unit->asleep) << "the output it left was declared static";
    EXPECT_FALSE(patch.receivers[1]->unit->asleep);
}

/// A switch fed by three inverters holding 1, 2 and 3 V, and by a running tone as the fourth
/// input when asked for.
struct ManyToOne {
    explicit ManyToOne(bool tone) : sw(rig.patch.Add("Switch (Many->1)")) {
        for (const char* volts : {"-1", "-2", "-3"}) {
            CUG& inverter = rig.patch.Add("Inverter");
            rig.patch.Set(inverter, "Signal in", volts);
            EXPECT_NE(inverter.FindPlug("Signal Out")->Connect(SpareOf(sw)), nullptr);
        }
        if (tone) {
            source = &rig.patch.Add("1 KHz Tone");
            EXPECT_NE(source->FindPlug("Signal Out")->Connect(SpareOf(sw)), nullptr);
        }
        receiver = &rig.patch.Add("Float Adder");
        rig.patch.Connect(sw, "Output", *receiver, "In");
    }
    std::vector<float> Output() const { return PatchRig::Block(sw, 1); }

    PatchRig rig;
    CUG& sw;
    CUG* receiver = nullptr;
    CUG* source = nullptr;
};

TEST(Switches, ManyToOnePassesTheChosenInputAndBeyondTheLastTheLast) {
    const struct {
        const char* choice;
        float value;
    } cases[] = {{"0", 0.1f}, {"1", 0.2f}, {"2", 0.3f}, {"7", 0.3f}, {"-4", 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Choice ") + c.choice);
        ManyToOne patch(false);
        patch.rig.patch.Set(patch.sw, "Choice", c.choice);
        patch.rig.Start();
        patch.rig.RunBlocks(3);
        EXPECT_EQ(patch.Output(), Filled(c.value));
        EXPECT_TRUE(patch.sw.unit->asleep);
    }
}

TEST(Switches, ManyToOneFollowsOnlyTheChosenInputsState) {
    ManyToOne patch(true);
    patch.rig.patch.Set(patch.sw, "Choice", "1");
    patch.rig.Start();
    patch.rig.RunBlocks(3);
    EXPECT_EQ(patch.Output(), Filled(0.2f));
    EXPECT_TRUE(patch.sw.unit->asleep) << "the running input is not the chosen one";
    EXPECT_TRUE(patch.receiver->unit->asleep) << "nor does its state reach the output";

    PatchRig::Change(patch.sw, "Choice", "3");
    for (int block = 0; block < 3; ++block) {
        patch.rig.RunBlocks(1);
        EXPECT_EQ(patch.Output(), PatchRig::Block(*patch.source, 0)) << block;
    }
    PatchRig::Change(patch.sw, "Choice", "0");
    patch.rig.RunBlocks(3);
    EXPECT_EQ(patch.Output(), Filled(0.1f));
    EXPECT_TRUE(patch.sw.unit->asleep);
    EXPECT_TRUE(patch.receiver->unit->asleep);
}

} // namespace
