#include "platform/copy_queue.h"

#include <utility>

#include "platform/temporary_names.h"

namespace rendalix::platform {

CopyQueue::~CopyQueue() {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
        ending_ = true;
    }
    added_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CopyQueue::Add(std::function<void()> copy, FileIdentity folder, std::string foldedName) {
    {
        const std::lock_guard lock(mutex_);
        // After a failed copy nothing more is copied: the run hears of it now.
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        Target target(folder, std::move(foldedName));
        ++targets_[target];
        ++unfinished_;
        queued_.push_back(Copy{std::move(copy), std::move(target)});
    }
    if (!worker_.joinable()) {
        // The new thread takes over the signal mask of this one.
        const TerminationSignalsHeld held;
        worker_ = std::thread(&CopyQueue::Work, this);
    }
    added_.notify_one();
}

void CopyQueue::Finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool CopyQueue::MayAdd(const FileIdentity& folder, const std::string& foldedName) const {
    const std::lock_guard lock(mutex_);
    return targets_.contains(Target(folder, foldedName));
}

bool CopyQueue::Idle() const {
    const std::lock_guard lock(mutex_);
    return unfinished_ == 0;
}

void CopyQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        added_.wait(lock, [this] { return ending_ || !queued_.empty(); });
        if (queued_.empty()) return;
        Copy copy = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            copy.run();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        Release(copy.target);
        if (failure) {
            // The run learns of it at its next wait; what it queued later is
            // dropped, as a run that stopped there would never have made it.
            failure_ = failure;
            for (const Copy& dropped : queued_) Release(dropped.target);
            queued_.clear();
        }
        if (unfinished_ == 0) done_.notify_all();
    }
}

void CopyQueue::Release(const Target& target) {
    const auto claim = targets_.find(target);
    if (--claim->second == 0) targets_.erase(claim);
    --unfinished_;
}

}  // namespace rendalix::platform
