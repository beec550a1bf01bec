#include "palvek/dense_pass.hpp"

#include <array>

#include "palvek/bit_groups.hpp"
#include "palvek/complex_arith.hpp"

namespace palvek {
namespace {

template <std::size_t Operands>
void apply_dense(std::span<Complex> state, const std::array<std::uint64_t, Operands>& qubits,
                 const std::array<Complex, (1u << Operands) * (1u << Operands)>& m) {
    constexpr std::size_t size = std::size_t{1} << Operands;
    // offsets[r]: the bits local index r sets, the first operand as its top bit.
    std::array<std::uint64_t, size> offsets{};
    std::uint64_t operand_bits = 0;
    for (std::size_t j = 0; j < Operands; ++j) {
        const std::uint64_t b = bit(qubits[j]);
        operand_bits |= b;
        for (std::size_t r = 0; r < size; ++r) {
            if ((r >> (Operands - 1 - j)) & 1u) offsets[r] |= b;
        }
    }
    for_each_matching(state.size(), BitPattern{0, operand_bits}, [&](std::uint64_t base) {
        std::array<Complex, size> x;
        for (std::size_t c = 0; c < size; ++c) x[c] = state[base | offsets[c]];
        for (std::size_t r = 0; r < size; ++r) {
            Complex sum{0.0, 0.0};
            for (std::size_t c = 0; c < size; ++c) sum = cadd(sum, cmul(m[r * size + c], x[c]));
            state[base | offsets[r]] = sum;
        }
    });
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
