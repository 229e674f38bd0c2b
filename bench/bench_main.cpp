// The main of every benchmark program. "--smoke" registers the cases at tiny
// sizes only: run with --benchmark_min_time=0, it checks that they still run,
// and times nothing worth reading.
#include <benchmark/benchmark.h>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_registration.h"

namespace {

// Removes the flag from the arguments; true when it was there.
bool TakeFlag(int& argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0) continue;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

// Large blocks come from the heap and stay there, so that every iteration
// reuses the memory of the one before: the benchmarks time the work, not the
// kernel handing out fresh pages (bench/compare.sh measures the whole
// program, fresh pages included).
void KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    const bool smoke = TakeFlag(argc, argv, "--smoke");
    rendalix::bench::RegisterBenchmarks(smoke ? rendalix::bench::Sizes::Smoke
                                              : rendalix::bench::Sizes::Full);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
