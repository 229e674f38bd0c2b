#pragma once
// One run per result folder at a time. A run holds its result folder's lock
// from its start to its end; a second run into the same folder (another
// program, or another run in this one) finds it held and waits. The lock
// belongs to the folder itself, whatever path names it, and leaves nothing in
// the folder: on Linux an advisory lock (flock) on the folder, on Windows a
// named kernel object that exists exactly as long as a run holds it, named
// after the folder's volume and file index. A program that ends, however it
// ends, lets go of its lock.
#include <cstdint>
#include <string_view>

namespace rendalix::platform {

enum class FolderLockAttempt {
    Taken,          // the lock now holds the folder
    HeldElsewhere,  // another lock holds it; try again later
    Unavailable,    // the folder can't be locked: missing, out of reach, or no locks there
};

class FolderLock {
  public:
    FolderLock() = default;
    // Lets go of the folder.
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries once, without waiting, to take the lock of the folder. A lock
    // that holds a folder already lets go of it first.
    FolderLockAttempt TryTake(std::u16string_view folder);
    bool Holds() const { return held_ != kNothing; }
    void Release();

  private:
    static constexpr std::intptr_t kNothing = -1;
    // The descriptor of the locked folder, or the handle of the kernel object.
    std::intptr_t held_ = kNothing;
};

}  // namespace rendalix::platform
