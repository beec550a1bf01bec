#include "palvek/blocked_runner.hpp"

#include <bit>
#include <cstring>

namespace palvek {
namespace {

std::uint64_t low_mask(unsigned bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

std::uint64_t qubit_mask(const KernelOp& op) {
    std::uint64_t mask = 0;
    for (unsigned k = 0; k < op.arity(); ++k) mask |= std::uint64_t{1} << op.qubits[k];
    return mask;
}

// Whether every amplitude of [data, data + count) is +0, every bit clear. Stops
// at the first one that is not, so a dense state costs next to nothing.
bool all_plus_zero(const Complex* data, std::size_t count) {
    const auto* words = reinterpret_cast<const unsigned char*>(data);
    constexpr std::size_t kStep = 64;  // bytes: eight doubles, one cache line
    const std::size_t bytes = count * sizeof(Complex);
    for (std::size_t b = 0; b < bytes; b += kStep) {
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < kStep && b + w < bytes; w += sizeof any) {
            std::uint64_t word;
            std::memcpy(&word, words + b + w, sizeof word);
            any |= word;
        }
        if (any != 0) return false;
    }
    return true;
}

// Spreads the bits of `value` over the positions set in `mask`, lowest first.
std::uint64_t deposit(std::uint64_t value, std::uint64_t mask) {
    std::uint64_t out = 0;
    for (std::uint64_t m = mask; m != 0 && value != 0; m &= m - 1, value >>= 1) {
        if (value & 1U) out |= m & -m;
    }
    return out;
}

// Whether the sub-state made of `runs` runs of `run` amplitudes from `base`
// is all +0.
bool all_runs_plus_zero(const Complex* data, std::uint64_t base, std::uint64_t high_mask, std::size_t run,
                        std::size_t runs) {
    for (std::size_t r = 0; r < runs; ++r) {
        if (!all_plus_zero(data + (base | deposit(r, high_mask)), run)) return false;
    }
    return true;
}

}  // namespace

BlockedRunner::BlockedRunner(std::span<Complex> state, unsigned block_qubits, unsigned min_low_qubits)
    : state_(state),
      width_(static_cast<unsigned>(std::countr_zero(state.size()))),
      block_qubits_(block_qubits),
      min_low_qubits_(min_low_qubits + 3 <= block_qubits ? min_low_qubits : block_qubits - 3) {
    if (width_ > block_qubits_) {
        buffer_.resize(std::size_t{1} << block_qubits_);
        pending_.reserve(kMaxGroup);
        renumbered_.reserve(kMaxGroup);
    }
}

std::optional<unsigned> BlockedRunner::low_qubits_for(std::uint64_t used) const {
    // The widest run of low qubits that leaves room for the higher ones.
    for (unsigned low = block_qubits_ + 1; low-- > min_low_qubits_;) {
        const unsigned high = static_cast<unsigned>(std::popcount(used & ~low_mask(low)));
        if (low + high <= block_qubits_) return low;
    }
    return std::nullopt;
}

void BlockedRunner::push(const KernelOp& op) {
    // A state no wider than a block is one block: nothing to group.
    if (width_ <= block_qubits_) return apply_kernel_op(state_, op);
    const std::uint64_t used = used_ | qubit_mask(op);
    if (!low_qubits_for(used) || pending_.size() == kMaxGroup) {
        apply_group();
        used_ = qubit_mask(op);
    } else {
        used_ = used;
    }
    keeps_zero_ = keeps_zero_ && keeps_zero(op);
    pairable_ = pairable_ && (op.kernel == KernelOp::Kernel::OneQubit || op.kernel == KernelOp::Kernel::Controlled);
    pending_.push_back(op);
    if (op.kernel == KernelOp::Kernel::Dense2) dense2_.push_back(*op.dense2);
    if (op.kernel == KernelOp::Kernel::Dense3) dense3_.push_back(*op.dense3);
}

void BlockedRunner::flush() {
    if (!pending_.empty()) apply_group();
    used_ = 0;
}

void BlockedRunner::apply_group() {
    if (pending_.empty()) return;
    std::size_t next2 = 0, next3 = 0;
    for (KernelOp& op : pending_) {
        if (op.kernel == KernelOp::Kernel::Dense2) op.dense2 = &dense2_[next2++];
        if (op.kernel == KernelOp::Kernel::Dense3) op.dense3 = &dense3_[next3++];
    }
    const unsigned low = *low_qubits_for(used_);
    if ((used_ & ~low_mask(low)) == 0) {
        apply_in_place(block_qubits_);
    } else if (pairable_) {
        apply_paired(low);
    } else {
        apply_gathered(low);
    }
    pending_.clear();
    dense2_.clear();
    dense3_.clear();
    keeps_zero_ = true;
    pairable_ = true;
}

// Every op of the group on each contiguous chunk of 2^low amplitudes.
void BlockedRunner::apply_in_place(unsigned low) {
    const std::size_t chunk = std::size_t{1} << low;
    for (std::size_t base = 0; base < state_.size(); base += chunk) {
        const std::span<Complex> sub = state_.subspan(base, chunk);
        if (keeps_zero_ && all_plus_zero(sub.data(), sub.size())) continue;
        for (const KernelOp& op : pending_) apply_kernel_op(sub, op);
    }
}

// One-qubit and controlled ops on a sub-state laid out in runs of 2^low
// amplitudes, where they lie: an op on low qubits works within each run, one
// on a higher qubit pairs the runs that differ in it, element by element.
// Each pair gets the same arithmetic as in a gathered copy of the sub-state.
void BlockedRunner::apply_paired(unsigned low) {
    const std::uint64_t high_mask = used_ & ~low_mask(low);
    const unsigned high_count = static_cast<unsigned>(std::popcount(high_mask));
    // Run bit j of a run number stands for the j-th higher qubit.
    std::array<std::uint64_t, 64> run_bit{};
    unsigned next = 0;
    for (std::uint64_t m = high_mask; m != 0; m &= m - 1) run_bit[std::countr_zero(m)] = std::uint64_t{1} << next++;
    const std::uint64_t outside = low_mask(width_) & ~low_mask(low) & ~high_mask;
    const std::size_t run = std::size_t{1} << low;
    const std::size_t runs = std::size_t{1} << high_count;
    std::array<Complex*, 64> at{};
    Complex* const data = state_.data();
    for (std::uint64_t g = 0; g < (std::uint64_t{1} << (width_ - low - high_count)); ++g) {
        const std::uint64_t base = deposit(g, outside);
        if (keeps_zero_ && all_runs_plus_zero(data, base, high_mask, run, runs)) continue;
        for (std::size_t r = 0; r < runs; ++r) at[r] = data + (base | deposit(r, high_mask));
        for (const KernelOp& op : pending_) apply_to_runs(op, low, run_bit, at.data(), runs, run);
    }
}

void BlockedRunner::apply_to_runs(const KernelOp& op, unsigned low, const std::array<std::uint64_t, 64>& run_bit,
                                  Complex* const* at, std::size_t runs, std::size_t run) {
    const std::uint64_t t = op.kernel == KernelOp::Kernel::OneQubit ? op.qubits[0] : op.qubits[1];
    const bool controlled = op.kernel == KernelOp::Kernel::Controlled;
    const std::uint64_t c = op.qubits[0];
    if (controlled && c == t) return;  // selects no pair
    const bool control_high = controlled && c >= low;
    const std::uint64_t need = control_high ? run_bit[c] : 0;  // run bits that must be set
    if (t < low) {
        for (std::size_t r = 0; r < runs; ++r) {
            if ((r & need) != need) continue;
            const std::span<Complex> sub(at[r], run);
            if (controlled && !control_high) {
                apply_controlled(sub, c, t, op.matrix);
            } else {
                apply_1q(sub, t, op.matrix);
            }
        }
        return;
    }
    const std::uint64_t flip = run_bit[t];
    for (std::size_t r = 0; r < runs; ++r) {
        if ((r & flip) != 0 || (r & need) != need) continue;
        if (controlled && !control_high) {
            mix_ranges_where(at[r], at[r | flip], run, c, op.matrix);
        } else {
            mix_ranges(at[r], at[r | flip], run, op.matrix);
        }
    }
}

// The group's higher qubits follow the lowest `low` ones in the buffer.
void BlockedRunner::apply_gathered(unsigned low) {
    const std::uint64_t high_mask = used_ & ~low_mask(low);
    const unsigned high_count = static_cast<unsigned>(std::popcount(high_mask));
    const unsigned sub_width = low + high_count;
    std::array<std::uint64_t, 64> renumber{};
    for (unsigned q = 0; q < low; ++q) renumber[q] = q;
    unsigned next = low;
    for (std::uint64_t m = high_mask; m != 0; m &= m - 1) renumber[std::countr_zero(m)] = next++;
    renumbered_.assign(pending_.begin(), pending_.end());
    for (KernelOp& op : renumbered_) {
        for (unsigned k = 0; k < op.arity(); ++k) op.qubits[k] = renumber[op.qubits[k]];
    }

    const std::uint64_t outside = low_mask(width_) & ~low_mask(low) & ~high_mask;
    const std::size_t run = std::size_t{1} << low;
    const std::size_t runs = std::size_t{1} << high_count;
    const std::span<Complex> sub(buffer_.data(), std::size_t{1} << sub_width);
    Complex* const data = state_.data();
    for (std::uint64_t g = 0; g < (std::uint64_t{1} << (width_ - sub_width)); ++g) {
        const std::uint64_t base = deposit(g, outside);
        if (keeps_zero_ && all_runs_plus_zero(data, base, high_mask, run, runs)) continue;
        for (std::size_t r = 0; r < runs; ++r) {
            std::memcpy(static_cast<void*>(sub.data() + r * run), data + (base | deposit(r, high_mask)),
                        run * sizeof(Complex));
        }
        for (const KernelOp& op : renumbered_) apply_kernel_op(sub, op);
        for (std::size_t r = 0; r < runs; ++r) {
            std::memcpy(static_cast<void*>(data + (base | deposit(r, high_mask))), sub.data() + r * run,
                        run * sizeof(Complex));
        }
    }
}

}  // namespace palvek
