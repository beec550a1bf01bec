#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace palvek {

// The instruction sets the statevector kernels are built for, side by side in
// one module; each run picks one from what the processor supports. Every
// variant computes the same products and sums lane by lane, none fuses a
// multiply into an add, so all give the same bits.
enum class SimdVariant : std::uint8_t {
    Sse2,    // two doubles per register: every x86-64 processor
    Avx2,    // four doubles, built without FMA
    Avx512,  // eight doubles (AVX-512F), written without fused operations
};

std::string_view simd_variant_name(SimdVariant variant);

// The variants this processor runs, narrowest first (SSE2 is always there).
std::vector<SimdVariant> supported_simd_variants();

// The variant the kernels use: one forced with `force_simd_variant`, else the
// one the environment variable PALVEK_SIMD names ("sse2", "avx2" or
// "avx512", read once), else the widest supported. A named variant that the
// processor lacks gives way to the widest one below it.
SimdVariant active_simd_variant();

// Forces a variant for the whole process (tests run every kernel on every
// variant); nullopt returns to the default choice. Not for concurrent use.
void force_simd_variant(std::optional<SimdVariant> variant);

}  // namespace palvek
