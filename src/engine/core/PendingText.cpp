/*
 * Passes strings between two threads through two atomic pointers: a single slot for the newest
 * offer and a stack of used nodes going back.
 */
#include "engine/core/PendingText.h"

#include <utility>

PendingText::~PendingText() {
    delete offered_.load(std::memory_order_acquire);
    DeleteChain(returned_.load(std::memory_order_acquire));
}

void PendingText::DeleteChain(Node* node) noexcept {
    while (node) delete std::exchange(node, node->next);
}

void PendingText::Offer(const std::string& text) {
    DeleteChain(returned_.exchange(nullptr, std::memory_order_acq_rel));
    auto* node = new Node{text};
    // The exchange gives each node to one side only, so an offer returned here was never taken.
    delete offered_.exchange(node, std::memory_order_acq_rel);
}

bool PendingText::TakeInto(std::string& held) noexcept {
    Node* node = offered_.exchange(nullptr, std::memory_order_acq_rel);
    if (node == nullptr) return false;
    held.swap(node->text);
    // The node now carries the string given up; it joins the list the offering side frees.
    node->next = returned_.load(std::memory_order_relaxed);
    // A failed exchange reloads node->next with the current head, so the loop needs no body.
    while (!returned_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
    }
    return true;
}
