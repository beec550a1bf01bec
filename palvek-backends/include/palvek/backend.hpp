#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palvek/circuit.hpp"

namespace palvek {

// One complex amplitude. A plain pair of doubles rather than std::complex, so
// that every product and sum in the kernels is written out in the order the
// results depend on.
struct Complex {
    double re = 0.0;
    double im = 0.0;

    friend bool operator==(const Complex&, const Complex&) = default;
};

// Measurement counts: bitstring key to number of shots, ascending by key.
using Counts = std::vector<std::pair<std::string, std::uint64_t>>;

struct BackendOutput {
    std::vector<Complex> statevector;
    Counts counts;
};

struct BackendError {
    enum class Kind : std::uint8_t {
        TooManyQubits,    // the circuit exceeds the backend's qubit limit
        QubitOutOfRange,  // an operation names a qubit outside the table
    };
    Kind kind;
    std::string message;

    // "backend error: {message}" for the qubit limit; the range error reads
    // as its own message, the same text the statistics pass gives.
    std::string display() const;
};

// A simulator. `run` refuses, before allocating any state, a circuit above the
// qubit limit and then one whose operations name a qubit outside its table,
// and only then calls `simulate`, which may rely on both.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::string_view name() const = 0;

    std::expected<BackendOutput, BackendError> run(const Circuit& circuit, std::uint64_t shots,
                                                   std::uint64_t seed) const;

protected:
    // The limit's message names the backend, as "native backend supports up to
    // 22 qubits, circuit has 23".
    virtual std::string_view limit_prefix() const = 0;
    virtual std::uint64_t qubit_limit() const = 0;
    virtual BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const = 0;
};

}  // namespace palvek
