// A small fixed-seed random generator for the benchmark corpus: the same seed gives the same
// numbers on every machine and with every standard library, so the corpus can be re-created byte
// for byte.
#pragma once

#include <cstdint>

namespace qob::bench {

class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number in [0, bound), bound > 0, without modulo bias (Lemire's multiply and reject).
    std::uint64_t Below(std::uint64_t bound) {
        for (;;) {
            unsigned __int128 m = static_cast<unsigned __int128>(Next()) * bound;
            auto low = static_cast<std::uint64_t>(m);
            if (low >= bound || low >= (-bound) % bound) return static_cast<std::uint64_t>(m >> 64);
        }
    }

    // A number in [low, high], both included.
    std::uint64_t Between(std::uint64_t low, std::uint64_t high) {
        return low + Below(high - low + 1);
    }

    // True in `num` of `den` cases.
    bool Chance(std::uint64_t num, std::uint64_t den) { return Below(den) < num; }

private:
    std::uint64_t state;
};

// A seed for item `index` of stream `stream`, independent of the order items are made in.
inline std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    SplitMix mix(seed ^ (stream * 0xD1B54A32D192ED03ull) ^ (index * 0x8CB92BA72F3D8DD7ull));
    mix.Next();
    return mix.Next();
}

} // namespace qob::bench
