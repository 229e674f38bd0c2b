#include "platform/copy_queue.h"

#include <system_error>
#include <utility>

#include "platform/temporary_names.h"

namespace rendalix::platform {

namespace {

// Set only while no copies are queued; read by the copying thread, which
// the queue started after the hook was set.
std::function<void()>& QueuedCopyHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

ScopedQueuedCopyHook::ScopedQueuedCopyHook(std::function<void()> hook)
    : previous_(std::exchange(QueuedCopyHook(), std::move(hook))) {}

ScopedQueuedCopyHook::~ScopedQueuedCopyHook() {
    QueuedCopyHook() = std::move(previous_);
}

CopyQueue::~CopyQueue() {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
        ending_ = true;
    }
    added_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CopyQueue::Add(std::function<void()> copy, FileIdentity folder, std::string foldedName,
                    Change change) {
    {
        const std::lock_guard lock(mutex_);
        // After a failed copy nothing more is copied: the run hears of it now.
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        if (worker_.joinable() || StartWorker()) {
            Target target(folder, std::move(foldedName));
            Claims& claims = targets_[target];
            ++claims.total;
            if (change == Change::MayReplace) ++claims.replacing;
            ++unfinished_;
            queued_.push_back(Copy{std::move(copy), std::move(target), change});
            copy = nullptr;
        }
    }
    if (copy) {
        // No thread to be had: nothing is queued, so it is made here, now.
        copy();
        return;
    }
    added_.notify_one();
}

bool CopyQueue::StartWorker() {
    try {
        // Started under the lock, which the thread takes first, so that it
        // knows its own id. It takes over the signal mask of this one.
        const TerminationSignalsHeld held;
        worker_ = std::thread(&CopyQueue::Work, this);
        workerId_ = worker_.get_id();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void CopyQueue::Finish() {
    if (std::this_thread::get_id() == workerId_) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool CopyQueue::MayChange(const FileIdentity& folder, const std::string& foldedName,
                          bool standing) const {
    const std::lock_guard lock(mutex_);
    const auto claims = targets_.find(Target(folder, foldedName));
    return claims != targets_.end() && (!standing || claims->second.replacing > 0);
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
            if (QueuedCopyHook()) QueuedCopyHook()();
            copy.run();
        } catch (...) {
            failure = std::current_exception();
        }
        // What the work holds goes before the run hears that it is done: it
        // may hold the last share of the run's files, whose end must come on
        // the run's thread, which waits for this one.
        copy.run = nullptr;
        lock.lock();
        Release(copy);
        if (failure) {
            // The run learns of it at its next wait; what it queued later is
            // dropped, as a run that stopped there would never have made it.
            failure_ = failure;
            for (const Copy& dropped : queued_) Release(dropped);
            queued_.clear();
        }
        if (unfinished_ == 0) done_.notify_all();
    }
}

void CopyQueue::Release(const Copy& copy) {
    const auto claims = targets_.find(copy.target);
    if (copy.change == Change::MayReplace) --claims->second.replacing;
    if (--claims->second.total == 0) targets_.erase(claims);
    --unfinished_;
}

}  // namespace rendalix::platform
