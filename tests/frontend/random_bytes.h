#pragma once
// Reproducible garbage for the records file's tests.
#include <cstddef>
#include <random>
#include <vector>

#include "runtime/types.h"

inline std::vector<u8> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<u8> v(n);
    for (u8& b : v) b = static_cast<u8>(rng());
    return v;
}
