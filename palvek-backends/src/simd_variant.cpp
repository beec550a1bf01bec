/*
 * Picks the SIMD instruction set the statevector kernels run on. supports asks the running CPU
 * through GCC's builtin, and widest_up_to steps down from a ceiling to the first supported
 * variant, ending at Sse2. active_simd_variant returns a variant set by force_simd_variant if
 * there is one. Otherwise it reads PALVEK_SIMD once and keeps that choice for the rest of the
 * process.
 */
#include "palvek/simd_variant.hpp"

#include <atomic>
#include <cstdlib>

namespace palvek {
namespace {

bool supports(SimdVariant variant) {
    switch (variant) {
        case SimdVariant::Sse2: return true;
        case SimdVariant::Avx2: return __builtin_cpu_supports("avx2");
        case SimdVariant::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

// The widest supported variant not wider than `ceiling`.
SimdVariant widest_up_to(SimdVariant ceiling) {
    // Only enum values above 0 are probed; when none of them is supported, the Sse2 return below
    // is the result.
    for (auto v = static_cast<int>(ceiling); v > 0; --v) {
        if (supports(static_cast<SimdVariant>(v))) return static_cast<SimdVariant>(v);
    }
    return SimdVariant::Sse2;
}

SimdVariant from_environment() {
    const char* text = std::getenv("PALVEK_SIMD");
    // An unset variable becomes the empty view, which matches no name, so it is handled like any
    // unrecognised value: the widest supported variant up to Avx512. "avx2" is a ceiling and can
    // still fall back to Sse2.
    const std::string_view name = text ? text : "";
    if (name == "sse2") return SimdVariant::Sse2;
    if (name == "avx2") return widest_up_to(SimdVariant::Avx2);
    return widest_up_to(SimdVariant::Avx512);
}

constexpr int kNotForced = -1;
// Holds the forced variant as an int, with -1 meaning none. Relaxed loads and stores are enough
// because only this one value is shared.
std::atomic<int> forced{kNotForced};

}  // namespace

std::string_view simd_variant_name(SimdVariant variant) {
    switch (variant) {
        case SimdVariant::Sse2: return "sse2";
        case SimdVariant::Avx2: return "avx2";
        case SimdVariant::Avx512: return "avx512";
    }
    return "sse2";
}

std::vector<SimdVariant> supported_simd_variants() {
    std::vector<SimdVariant> out;
    for (SimdVariant v : {SimdVariant::Sse2, SimdVariant::Avx2, SimdVariant::Avx512}) {
        if (supports(v)) out.push_back(v);
    }
    return out;
}

SimdVariant active_simd_variant() {
    const int v = forced.load(std::memory_order_relaxed);
    if (v != kNotForced) return static_cast<SimdVariant>(v);
    // Initialised on the first unforced call, so later changes to PALVEK_SIMD go unseen.
    static const SimdVariant chosen = from_environment();
    return chosen;
}

void force_simd_variant(std::optional<SimdVariant> variant) {
    // A forced request is clamped through widest_up_to, so forcing Avx512 on a CPU without it
    // gives the widest supported variant. nullopt falls back to the cached environment choice.
    forced.store(variant ? static_cast<int>(widest_up_to(*variant)) : kNotForced, std::memory_order_relaxed);
}

}  // namespace palvek
