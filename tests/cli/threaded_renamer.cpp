// A test program for the tracing of every thread: a second thread gives a file
// its name (renames argv[1] to argv[2]) while the first one keeps making
// system calls of its own. Exits 0 once the file has its name.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::atomic<bool> done{false};
    int result = -1;
    std::thread worker([&] {
        result = std::rename(argv[1], argv[2]);
        done = true;
    });
    while (!done) getppid();
    worker.join();
    return result == 0 ? 0 : 1;
}
