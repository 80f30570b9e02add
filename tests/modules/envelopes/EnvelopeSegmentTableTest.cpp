// The multistage envelope's stored text as the engine reads it into segment records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/envelopes/EnvelopeSegmentTable.h"

namespace {

struct Record {
    float level;
    float rate;
    int kind;
};

struct TextCase {
    const char* text;
    std::vector<Record> records; // the closing record included
    int sustain;
    int end;
};

constexpr int O = EnvelopeSegmentTable::kOrdinary, S = EnvelopeSegmentTable::kSustainPoint,
              L = EnvelopeSegmentTable::kLastPoint;

TEST(EnvelopeSegmentTable, ReadsPointsIntoSegmentsEndingWithTheClosingRecord) {
    const TextCase cases[] = {
        // The default: rates are level changes over time steps, from time 0 and level 0.
        {"(0.1,1.0)S(0.4,0.8)(1.0,0.0)", {{1.0f, 10.0f, O}, {0.8f, 0.2f / 0.3f, S}, {0.0f, 0.8f / 0.6f, L}, {0, 10, L}}, 1, 2},
        {"", {{1.0f, 10.0f, O}, {0.8f, 0.2f / 0.3f, S}, {0.0f, 0.8f / 0.6f, L}, {0, 10, L}}, 1, 2},
        // Two points at one time: the step counts as 0.0001 s.
        {"(0.5,0.5)(0.5,0.0)", {{0.5f, 1.0f, O}, {0.0f, 5000.0f, L}, {0, 10, L}}, 1, 1},
        // Without a sustain point the envelope holds at its last point.
        {"(0.2,1.0)", {{1.0f, 5.0f, L}, {0, 10, L}}, 0, 0},
        // The last point cannot also hold: it ends the drawn envelope.
        {"(0.2,1.0)S(0.4,0.5)", {{1.0f, 5.0f, O}, {0.5f, 2.5f, L}, {0, 10, L}}, 1, 1},
        // A point left open ends the reading; the points before it stay.
        {"(0.1,1.0)(0.2", {{1.0f, 10.0f, L}, {0, 10, L}}, 0, 0},
        {"(0.1,1.0)S)(0.2,0.5)", {{1.0f, 10.0f, L}, {0, 10, L}}, 0, 0},
        // Nothing readable: only the closing record, which is then the end.
        {")(0.1,1.0)", {{0, 10, L}}, 0, 0},
        {"(x,y)", {{0.0f, 0.0f, L}, {0, 10, L}}, 0, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EnvelopeSegmentTable table;
        table.SetFromText(c.text);
        ASSERT_EQ(table.Count(), static_cast<int>(c.records.size()));
        for (int k = 0; k < table.Count(); ++k) {
            EXPECT_FLOAT_EQ(table[k].level, c.records[static_cast<std::size_t>(k)].level) << k;
            EXPECT_NEAR(table[k].rate, c.records[static_cast<std::size_t>(k)].rate, 1e-3f) << k;
            EXPECT_EQ(table[k].kind, c.records[static_cast<std::size_t>(k)].kind) << k;
        }
        EXPECT_EQ(table.Sustain(), c.sustain);
        EXPECT_EQ(table.End(), c.end);
    }
}

TEST(EnvelopeSegmentTable, AHugeTextFillsTheTableAndNoMore) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "(" + std::to_string(i) + ",0.5)";
    EnvelopeSegmentTable table;
    table.SetFromText(text);
    EXPECT_EQ(table.Count(), EnvelopeSegmentTable::kMaxPoints + 1);
    EXPECT_EQ(table.End(), EnvelopeSegmentTable::kMaxPoints - 1);
    EXPECT_EQ(table[1000].kind, EnvelopeSegmentTable::kLastPoint) << "indexes past the end read the closing record";
}

} // namespace
