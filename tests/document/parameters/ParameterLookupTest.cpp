/*
 * Checks two ways of getting at an object's parameters: finding one by name and kind, and
 * gathering them into the order a host sees. FindParameter walks the iterator that the object
 * returns from Parameters. CollectHostParameters takes the parameters as visited and sorts them,
 * automatable ones first, then by name. In both, visiting order decides between parameters that
 * are otherwise equal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/parameters/CollectHostParameters.h"
#include "document/parameters/HasParameters.h"
#include "document/parameters/ParameterTestSupport.h"
#include "document/parameters/it_parameter_list.h"

namespace {

using namespace parameters_test;

// An object whose parameters are an explicit list.
class ParameterHolder : public HasParameters {
public:
    // Builds a new list of plain pointers on each call. The holder remains the owner, so the
    // iterator must not be used after the holder is gone.
    std::unique_ptr<it_parameter> Parameters() override {
        std::vector<generic_parameter*> list;
        for (auto& p : owned) {
            list.push_back(p.get());
        }
        return std::make_unique<it_parameter_list>(std::move(list));
    }

    // The reference stays valid when more parameters are added, because the vector moves only the
    // pointers and not the parameters.
    TestParameter& Add(const std::string& name, std::uint8_t kind) {
        owned.push_back(std::make_unique<TestParameter>(name, DT_DOUBLE));
        owned.back()->kind = kind;
        return *owned.back();
    }

    std::vector<std::unique_ptr<TestParameter>> owned;
};

// Name and kind must both match. Names are compared exactly, so a different case or a trailing
// blank finds nothing, and an object without parameters gives nullptr.
TEST(FindParameter, MatchesExactNameAndKind) {
    ParameterHolder holder;
    TestParameter& plug = holder.Add("Gain", 0);
    TestParameter& hosted = holder.Add("Gain", 1);
    holder.Add("Gain", 1);
    holder.Add("Cutoff", 0);

    EXPECT_EQ(holder.FindParameter("Gain", 0), &plug);
    EXPECT_EQ(holder.FindParameter("Gain", 1), &hosted);  // the first of two
    EXPECT_EQ(holder.FindParameter("Cutoff", 1), nullptr);
    EXPECT_EQ(holder.FindParameter("gain", 0), nullptr);
    EXPECT_EQ(holder.FindParameter("Gain ", 0), nullptr);
    EXPECT_EQ(ParameterHolder().FindParameter("Gain", 0), nullptr);
}

// Capitals sort before small letters, so "Mix" comes ahead of "mix". The sort must be stable:
// three parameters named "x" have to keep the order they were visited in.
TEST(CollectHostParameters, AutomatableFirstThenByteWiseNames) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, bool>> visited;  // name, automatable
        std::vector<std::string> expected;                  // name, "+" if automatable, visit index
    };
    const Case cases[] = {
        {"automatable first", {{"a", false}, {"b", true}}, {"b+1", "a0"}},
        {"sorted within groups",
         {{"Zeta", false}, {"mix", true}, {"Alpha", false}, {"Mix", true}},
         {"Mix+3", "mix+1", "Alpha2", "Zeta0"}},
        {"equal names keep visiting order", {{"x", true}, {"w", false}, {"x", true}, {"x", true}},
         {"x+0", "x+2", "x+3", "w1"}},
        {"bytes above 127 sort last", {{"\xC3\xA9t\xC3\xA9", true}, {"z", true}}, {"z+1", "\xC3\xA9t\xC3\xA9+0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<TestParameter>> owned;
        std::vector<generic_parameter*> visited;
        for (const auto& [name, automatable] : c.visited) {
            owned.push_back(std::make_unique<TestParameter>(name, DT_DOUBLE));
            owned.back()->automatable = automatable;
            // The size is taken before this parameter is added, so the first gets 0, the second 1
            // and so on.
            owned.back()->kind = static_cast<std::uint8_t>(visited.size());  // marks the visit index
            visited.push_back(owned.back().get());
        }
        std::vector<std::string> order;
        for (generic_parameter* p : CollectHostParameters(visited)) {
            // "Mix+3" reads as the automatable "Mix" visited fourth. The index is what tells equal
            // names apart. Name bytes have to compare as unsigned: 0xC3 is 195 and comes after z,
            // but as a signed char it would be negative and come first.
            order.push_back(p->Name() + (p->IsAutomatable() ? "+" : "") + std::to_string(p->KindByte()));
        }
        EXPECT_EQ(order, c.expected);
    }
}

}  // namespace
