// Reads untrusted bytes as formulas, one statement per line through one evaluator (so
// assignments fill and free its variables), then as a curve's formula and as its point list,
// so that the evaluator and the point reader meet damaged input under the sanitizers. Every
// answer must be a known error code, and every curve entry a finite number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/LookupTable.h"
#include "modules/waveshapers/Evaluator.h"
#include "modules/waveshapers/ShaperCurve.h"

namespace {

void CheckCurve(const ULookup& table) {
    for (int i = 0; i < ShaperCurve::kEntries; ++i) {
        if (!std::isfinite(table.GetValue(i))) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Evaluator evaluator;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const Evaluator::Result result = evaluator.Evaluate(rest.substr(0, end));
        if (result.error < 0 || result.error > 9 || (result.error != 0 && result.value != 0.0)) std::abort();
        if (evaluator.ErrorOffset() < 0 || static_cast<std::size_t>(evaluator.ErrorOffset()) > rest.size()) std::abort();
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    ULookup table;
    table.SetSize(ShaperCurve::kEntries);
    ShaperCurve::FillFromFormula(table, text);
    CheckCurve(table);
    ShaperCurve::FillFromPoints(table, text);
    CheckCurve(table);
    return 0;
}
