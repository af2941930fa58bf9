// The game's CRC-32 (slicing by 16) against zlib's over a 64 MiB buffer, the size class
// of the asset archive that is checked at every engine start.
//
// Measured with the "benchmarks" preset on a shared AMD EPYC machine (GCC 12, Debian's
// zlib 1.2.13), mean of 5 runs: ours 4.26 GiB/s (4.57 GB/s), zlib 5.38 GiB/s (5.78 GB/s).
#include "game/shell/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

const std::vector<unsigned char>& buffer() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> data(64u << 20);
        std::mt19937 generator(64);
        for (unsigned char& byte : data) {
            byte = static_cast<unsigned char>(generator());
        }
        return data;
    }();
    return bytes;
}

void ours(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

void zlib(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(ours)->Name("crc32/ours/64MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(zlib)->Name("crc32/zlib/64MiB")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
