/*
 * Turns a document's container into a running engine and takes it apart again. BuildEngine creates
 * the master first, because the builder works on it, then the root unit, and lets FinishEngine
 * complete the tree. A feedback loop arrives as a QvException, which is turned into a highlighted
 * connection, a message and a null result. Start may only follow a successful build, as it hands
 * the root unit to the master before setting it running.
 */
#include "engine/core/QvEngine.h"

#include <deque>
#include <unordered_set>

#include "document/model/CContainer.h"
#include "engine/core/EngineBuilder.h"
#include "engine/core/QvException.h"
#include "engine/core/connector.h"
#include "platform/os/MessageSink.h"

namespace {

/// The unit whose module stands for `unit` in the document: itself, or for a unit the engine
/// inserted, the first unit downstream of it that has a module.
ug_base* UnitWithModule(ug_base* unit) {
    // A breadth-first search finds the nearest unit with a module. The seen set is what ends it,
    // since the units searched may form a loop.
    std::deque<ug_base*> pending{unit};
    std::unordered_set<ug_base*> seen{unit};
    while (!pending.empty()) {
        ug_base* u = pending.front();
        pending.pop_front();
        if (u->documentModule) return u;
        for (int i = 0; i < u->PlugCount(); ++i) {
            for (connector* c : u->plug(i)->connectors) {
                // A plug lists connections of both directions; this test keeps the search going
                // downstream.
                if (c->from == u->plug(i) && seen.insert(c->to->owner).second) {
                    pending.push_back(c->to->owner);
                }
            }
        }
    }
    return nullptr;
}

/// Shows the user which connection closes a feedback loop.
void MarkFeedback(const QvException& loop) {
    const ug_base* a = UnitWithModule(loop.unitA);
    const CUG* moduleB = loop.unitB->documentModule;
    if (a && moduleB && a->documentModule->parent) {
        a->documentModule->parent->HighlightConnections(*a->documentModule, *moduleB);
    }
}

} // namespace

QvEngine::QvEngine(CContainer& root, EngineHost* host, float sampleRate, int blockLength)
    : root_(root), master_(std::make_unique<QvAudioMaster>(host, sampleRate, blockLength)) {}

std::unique_ptr<QvEngine> QvEngine::BuildEngine(CContainer& root, EngineHost* host, float sampleRate,
                                                int blockLength) {
    std::unique_ptr<QvEngine> engine(new QvEngine(root, host, sampleRate, blockLength));
    EngineBuilder builder(*engine->master_);
    engine->rootUnit_ = builder.CreateRoot(root);
    if (!engine->rootUnit_) {
        return nullptr;
    }
    try {
        builder.FinishEngine(*engine->rootUnit_);
    } catch (const QvException& failure) {
        if (failure.code == QvException::kFeedback) {
            MarkFeedback(failure);
            MessageSink::Current().Show(
                "This patch contains a FEEDBACK path, (not supported at present).\n Please remove "
                "them before continuing.\n(They are highlighed in red)",
                MessageIcon::Warning);
        }
        // Returning destroys the engine and its units, so the marking above has to come first.
        return nullptr;
    }
    return engine;
}

QvEngine::~QvEngine() {
    // The document's modules drop their unit pointers while the units still exist; in the other
    // order they would dangle.
    root_.ForgetUnits();
    rootUnit_.reset();
}

void QvEngine::Start() {
    master_->StartMaster(rootUnit_.get());
    master_->SetRunning(true);
}
