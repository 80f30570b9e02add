// How fast patches are read and written: the archive's primitive path and whole documents.
#include <benchmark/benchmark.h>

#include "document/archive/Archive.h"
#include "document/model/ModuleTypes.h"
#include "document/registry/ModuleRegistry.h"
#include "shell/CQuorvelDocVST.h"

namespace {

// Both benchmarks time a store and the load that follows it as one iteration, so neither figure
// separates writing from reading. The bytes leave a storing archive through TakeBytes and enter a
// loading one as a pointer and a size, so the buffer has to outlive the reads. The primitive case
// reads back in the order it wrote, and the document case builds its patch once, before the timed
// loop.
void ArchivePrimitivesRoundTrip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Archive out = Archive::OpenForStoring();
        for (int i = 0; i < count; ++i) {
            out.WriteInt(i);
            out.WriteDouble(i * 0.5);
            out.WriteString("a value text");
        }
        const auto bytes = out.TakeBytes();
        Archive in = Archive::OpenForLoading(bytes.data(), bytes.size());
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(in.ReadInt());
            benchmark::DoNotOptimize(in.ReadDouble());
            benchmark::DoNotOptimize(in.ReadString());
        }
    }
    // One item is an int, a double and a string together: Arg(1000) means 3000 writes and 3000
    // reads per iteration, counted as 1000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ArchivePrimitivesRoundTrip)->Arg(1000)->Arg(100000);

/// A patch of `modules` sliders and text entries, stored then read back.
void DocumentRoundTrip(benchmark::State& state) {
    ModuleRegistry::Acquire();
    CQuorvelDocVST document;
    document.root = std::make_unique<CContainer>();
    document.root->InitNew(*TypeByName("Container"));
    auto patch = CreateModule("Container");
    auto* container = static_cast<CContainer*>(patch.get());
    document.root->AddChild(std::move(patch));
    // Odd i adds a Slider and even i a Text Entry, so Arg(10) gives five of each.
    for (int i = 0; i < state.range(0); ++i) container->AddChild(CreateModule(i % 2 ? "Slider" : "Text Entry"));
    for (auto _ : state) {
        Archive out = Archive::OpenForStoring();
        document.Serialize(out, true);
        const auto bytes = out.TakeBytes();
        // A new document for each load; its destruction falls inside the timed loop too.
        CQuorvelDocVST copy;
        Archive in = Archive::OpenForLoading(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.Serialize(in, true));
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    // Emptied while the registry is still held, because the document object itself is destroyed
    // only after Release, when the function returns.
    document.DeleteContents();
    ModuleRegistry::Release();
}
BENCHMARK(DocumentRoundTrip)->Arg(10)->Arg(200);

}  // namespace
