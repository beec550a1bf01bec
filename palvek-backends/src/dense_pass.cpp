#include "palvek/dense_pass.hpp"

#include <array>

#include "palvek/complex_lanes.hpp"
#include "palvek/fixed_bits.hpp"

namespace palvek {
namespace {

template <std::size_t Size>
struct Group {
    std::array<std::uint64_t, Size> offsets;  // offsets[r]: the bits local index r sets
    FixedBits bases;                          // the indices with every operand bit 0
};

template <std::size_t Operands>
Group<(1u << Operands)> group_of(const std::array<std::uint64_t, Operands>& qubits) {
    constexpr std::size_t size = std::size_t{1} << Operands;
    Group<size> g{};
    for (std::size_t j = 0; j < Operands; ++j) {
        const std::uint64_t b = std::uint64_t{1} << qubits[j];
        g.bases.fix(qubits[j], false);
        for (std::size_t r = 0; r < size; ++r) {
            if ((r >> (Operands - 1 - j)) & 1u) g.offsets[r] |= b;  // the first operand is the top bit
        }
    }
    return g;
}

// Row r of M·x, summed from +0 in column order.
template <class V, std::size_t Size>
CplxV<V> row_product(const std::array<CplxV<V>, Size * Size>& m, std::size_t r, const std::array<CplxV<V>, Size>& x) {
    CplxV<V> sum{V{} + 0.0, V{} + 0.0};
    for (std::size_t c = 0; c < Size; ++c) sum = add(sum, mul(m[r * Size + c], x[c]));
    return sum;
}

template <std::size_t Operands>
void apply_dense(std::span<Complex> state, const std::array<std::uint64_t, Operands>& qubits,
                 const std::array<Complex, (1u << Operands) * (1u << Operands)>& matrix) {
    constexpr std::size_t size = std::size_t{1} << Operands;
    const Group<size> g = group_of(qubits);
    const auto m1 = broadcast<double>(matrix);
    const auto m2 = broadcast<Lanes2>(matrix);
    Complex* amp = state.data();
    // Within a group all reads come first, then the rows are stored in order,
    // so with a repeated operand the last row written to a shared place stays.
    const auto one = [&](std::uint64_t a) {
        std::array<CplxV<double>, size> x;
        for (std::size_t c = 0; c < size; ++c) x[c] = load1(amp + (a | g.offsets[c]));
        for (std::size_t r = 0; r < size; ++r) store1(amp + (a | g.offsets[r]), row_product<double, size>(m1, r, x));
    };
    // Two groups at a time, one per lane.
    const auto two = [&](std::uint64_t a, std::uint64_t b) {
        std::array<CplxV<Lanes2>, size> x;
        for (std::size_t c = 0; c < size; ++c) x[c] = load2(amp + (a | g.offsets[c]), amp + (b | g.offsets[c]));
        for (std::size_t r = 0; r < size; ++r) {
            store2(amp + (a | g.offsets[r]), amp + (b | g.offsets[r]), row_product<Lanes2, size>(m2, r, x));
        }
    };
    // Runs of bases are either even in length or single (an operand is qubit
    // 0); single bases are paired across runs.
    constexpr std::uint64_t kNone = ~std::uint64_t{0};  // no state is that long
    std::uint64_t waiting = kNone;
    g.bases.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length) {
        if (length == 1) {
            if (waiting != kNone) {
                two(waiting, first);
                waiting = kNone;
            } else {
                waiting = first;
            }
            return;
        }
        for (std::uint64_t k = 0; k < length; k += 2) two(first + k, first + k + 1);
    });
    if (waiting != kNone) one(waiting);
}

}  // namespace

void roqoqo_apply_2q(std::span<Complex> state, std::uint64_t f, std::uint64_t g, const Matrix4& m) {
    apply_dense<2>(state, {f, g}, m);
}

void roqoqo_apply_3q(std::span<Complex> state, std::uint64_t q0, std::uint64_t q1, std::uint64_t q2,
                     const Matrix8& m) {
    apply_dense<3>(state, {q0, q1, q2}, m);
}

}  // namespace palvek
