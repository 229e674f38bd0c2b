// The copying thread's queue: work runs in the order given, and what one
// piece of work throws reaches the run once, with the work queued after it
// dropped, as a run that stopped there would never have done it.
#include "platform/copy_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rendalix::platform {
namespace {

constexpr FileIdentity kFolder{1, 2};

TEST(PlatformCopyQueueTest, RunsInOrderAndTellsWhichNamesAreStillToCome) {
    std::vector<int> order;
    CopyQueue queue;
    for (int i = 0; i < 50; ++i) queue.Add([&order, i] { order.push_back(i); }, kFolder, "LOGO");
    queue.Add([&order] { order.push_back(50); }, kFolder, "LAST");
    queue.Finish();
    ASSERT_EQ(order.size(), 51U);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(queue.Idle());
    EXPECT_FALSE(queue.MayChange(kFolder, "LOGO", false));
}

TEST(PlatformCopyQueueTest, WhatAPieceThrowsReachesTheRunOnceAndStopsTheRest) {
    std::vector<std::string> done;
    CopyQueue queue;
    // All three are queued before the failing one runs.
    std::promise<void> allQueued;
    const std::shared_future<void> gate = allQueued.get_future().share();
    queue.Add(
        [&done, gate] {
            gate.wait();
            done.push_back("first");
        },
        kFolder, "A");
    queue.Add([] { throw std::runtime_error("disk gone"); }, kFolder, "B");
    queue.Add([&done] { done.push_back("after"); }, kFolder, "C");
    allQueued.set_value();
    EXPECT_THROW(
        try { queue.Finish(); } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "disk gone");
            throw;
        },
        std::runtime_error);
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    EXPECT_FALSE(queue.MayChange(kFolder, "C", false));
    queue.Finish();  // told once

    // Unheard, a failure also stops the next piece from being queued.
    queue.Add([] { throw std::runtime_error("again"); }, kFolder, "D");
    while (!queue.Idle()) std::this_thread::yield();
    EXPECT_THROW(queue.Add([&done] { done.push_back("never"); }, kFolder, "E"), std::runtime_error);
    queue.Finish();
    EXPECT_EQ(done, std::vector<std::string>{"first"});
}

// A commit queued behind copies calls Finish on the copying thread: it must
// not wait for itself.
TEST(PlatformCopyQueueTest, FinishFromQueuedWorkWaitsForNothing) {
    CopyQueue queue;
    bool finished = false;
    queue.Add(
        [&] {
            queue.Finish();
            finished = true;
        },
        kFolder, "A");
    queue.Finish();
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace rendalix::platform
