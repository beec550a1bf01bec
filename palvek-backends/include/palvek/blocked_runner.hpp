#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/kernel_op.hpp"

namespace palvek {

// Applies a stream of kernel ops to a state, grouping consecutive ops so that
// one pass over memory serves a whole group instead of one op.
//
// A group's ops all act within a set S of at most 2^kBlockQubits-amplitude
// sub-states: S holds the lowest L qubits and a few higher ones. For every
// setting of the qubits outside S, the 2^|S| amplitudes that share it are
// gathered into a cache-sized buffer in index order (an exact permutation:
// the low L bits stay in place, the higher qubits of S follow them), every op
// of the group is applied there in circuit order with its qubits renumbered,
// and the amplitudes are scattered back. When S is just the lowest qubits the
// ops work in place on each contiguous chunk; a group of one-qubit and
// controlled ops also works in place, pairing the runs of a sub-state that
// differ in a higher qubit instead of gathering them. Every op touches only pairs (or
// groups) of amplitudes within one sub-state, so each amplitude gets exactly
// the arithmetic it would get op by op, in the same order.
//
// A sub-state whose amplitudes are all +0 is passed over when every op of the
// group keeps such amplitudes +0 (`keeps_zero`): its arithmetic would give
// back the same bits. Sparse states (early in a circuit, or basis states)
// then cost a read instead of the group's arithmetic; a dense sub-state is
// told apart at its first nonzero amplitude.
class BlockedRunner {
public:
    static constexpr unsigned kBlockQubits = 16;  // 2^16 amplitudes: 1 MiB
    static constexpr unsigned kMinLowQubits = 10;  // contiguous runs of at least 16 KiB
    static constexpr std::size_t kMaxGroup = 1024;  // ops queued at most, so memory stays bounded

    // The state must outlive the runner. Allocates the gather buffer (only
    // for states wider than a block). A block must leave room for three
    // qubits above the lowest `min_low_qubits`.
    explicit BlockedRunner(std::span<Complex> state, unsigned block_qubits = kBlockQubits,
                           unsigned min_low_qubits = kMinLowQubits);

    // Queues an op (applying the pending group first when the op does not fit
    // in it). Its dense matrix, if any, is copied.
    void push(const KernelOp& op);

    // Applies every queued op; the state is then up to date.
    void flush();

private:
    // The widest run L of lowest qubits such that L plus the used qubits above
    // it fit in a block; none when the used qubits cannot fit.
    std::optional<unsigned> low_qubits_for(std::uint64_t used) const;
    void apply_group();
    void apply_in_place(unsigned low);
    void apply_gathered(unsigned low);
    void apply_paired(unsigned low);
    void apply_to_runs(const KernelOp& op, unsigned low, const std::array<std::uint64_t, 64>& run_bit,
                       Complex* const* at, std::size_t runs, std::size_t run);

    std::span<Complex> state_;
    unsigned width_;
    unsigned block_qubits_;
    unsigned min_low_qubits_;
    std::vector<Complex> buffer_;
    std::vector<KernelOp> pending_;
    std::vector<KernelOp> renumbered_;
    // The pending ops' dense matrices in push order; each dense op takes the
    // next one when the group is applied.
    std::vector<Matrix4> dense2_;
    std::vector<Matrix8> dense3_;
    std::uint64_t used_ = 0;  // the qubits the pending ops read
    bool keeps_zero_ = true;  // every pending op keeps all-+0 amplitudes +0
    bool pairable_ = true;    // every pending op is one-qubit or controlled
};

}  // namespace palvek
