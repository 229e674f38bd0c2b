#pragma once
// Each benchmark program registers its cases here, at full or smoke sizes.

namespace rendalix::bench {

enum class Sizes { Full, Smoke };

void RegisterBenchmarks(Sizes sizes);

}  // namespace rendalix::bench
