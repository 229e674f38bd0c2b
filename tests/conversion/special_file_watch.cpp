/*
 * Records through inotify which fifos and devices of a snapshotted tree get opened. The
 * constructor places the watches, so only later opens are seen; reading the queue afterwards turns
 * events back into paths through the stored pairs of watch descriptor and path.
 */
#include "conversion/special_file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rendalix::testing {

SpecialFileOpenWatch::SpecialFileOpenWatch(const std::filesystem::path& root,
                                           const TreeSnapshot& snapshot)
    : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (inotify_ < 0) throw std::runtime_error("inotify_init1: " + std::string(strerror(errno)));
    for (const auto& [path, entry] : snapshot) {
        if (entry.kind != "fifo" && !entry.kind.ends_with("device")) continue;
        // Adding a watch does not itself open the entry, so a fifo without a writer cannot block
        // here.
        const int watch =
            inotify_add_watch(inotify_, (root / path).c_str(), IN_OPEN | IN_DONT_FOLLOW);
        if (watch < 0)
            throw std::runtime_error("inotify_add_watch " + path + ": " + strerror(errno));
        watches_.emplace_back(watch, path);
    }
}

SpecialFileOpenWatch::~SpecialFileOpenWatch() {
    close(inotify_);
}

// Reading drains the queue, so a second call reports only opens since the first; within one call
// each path appears once.
std::vector<std::string> SpecialFileOpenWatch::OpenedEntries() const {
    std::vector<std::string> opened;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = read(inotify_, buffer, sizeof buffer);
        if (size <= 0) break;  // EAGAIN: nothing more is queued
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events vary in length with their name field; advancing before the mask test keeps
            // the skip below from looping forever.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & IN_OPEN) == 0) continue;
            const auto watch = std::find_if(watches_.begin(), watches_.end(),
                                            [&](const auto& w) { return w.first == event->wd; });
            if (watch != watches_.end() &&
                std::find(opened.begin(), opened.end(), watch->second) == opened.end()) {
                opened.push_back(watch->second);
            }
        }
    }
    return opened;
}

}  // namespace rendalix::testing
