#pragma once
// Copies a run hands to a second thread, so that the run can read and
// convert its next template while the files of the last one are copied.
// The copies run one after the other, in the order they were added. For the
// POSIX home's file context only.
//
// The thread is started with the first copy and ends with the queue. It
// holds the signals that end the process, so that those always reach the
// run's own thread (see temporary_names.h).
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_identity.h"

namespace rendalix::platform {

class CopyQueue {
  public:
    CopyQueue() = default;
    // Finishes what is queued, then ends the thread.
    ~CopyQueue();
    CopyQueue(const CopyQueue&) = delete;
    CopyQueue& operator=(const CopyQueue&) = delete;

    // What a queued piece of work does to the name it is given.
    enum class Change {
        Adds,        // gives the name to a new file where nothing stands (a copy)
        MayReplace,  // may also put a new file in place of one standing there
    };

    // Queues work that changes the file of that name (as FoldName gives it)
    // in the folder with that identity. What earlier work threw and Finish
    // has not passed on is thrown here.
    void Add(std::function<void()> copy, FileIdentity folder, std::string foldedName,
             Change change = Change::Adds);

    // Waits until every queued copy is done. What a copy threw is thrown
    // here, once; the copies queued after it are dropped. Asked from a
    // queued copy, it waits for nothing: all before it are done.
    void Finish();

    // Whether queued work, or the work under way, may change what that
    // folded name in that folder leads to: put a file there where none
    // stands, or, when one does (`standing`), replace it.
    bool MayChange(const FileIdentity& folder, const std::string& foldedName, bool standing) const;

    // Whether nothing is queued or under way; cheap to ask.
    bool Idle() const;

  private:
    using Target = std::pair<FileIdentity, std::string>;  // folder, folded name
    struct Copy {
        std::function<void()> run;
        Target target;
        Change change;
    };
    struct Claims {
        int total = 0;      // queued or under way for the target
        int replacing = 0;  // those of them that may replace
    };

    void Work();
    // Starts the thread; false when the system has none to give. The caller
    // holds the mutex.
    bool StartWorker();
    // Ends a copy's claim on its target; the caller holds the mutex.
    void Release(const Copy& copy);

    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::condition_variable done_;
    std::deque<Copy> queued_;
    std::map<Target, Claims> targets_;  // of the queued work and the work under way
    int unfinished_ = 0;                // queued plus under way
    bool ending_ = false;
    std::exception_ptr failure_;
    std::thread worker_;  // started once the members above are ready
    std::thread::id workerId_;
};

// For tests: while one of these lives, its function is called on the copying
// thread before each queued copy, so that a test can hold the copies back.
class ScopedQueuedCopyHook {
  public:
    explicit ScopedQueuedCopyHook(std::function<void()> hook);
    ~ScopedQueuedCopyHook();
    ScopedQueuedCopyHook(const ScopedQueuedCopyHook&) = delete;
    ScopedQueuedCopyHook& operator=(const ScopedQueuedCopyHook&) = delete;

  private:
    std::function<void()> previous_;
};

}  // namespace rendalix::platform
