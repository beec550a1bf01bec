// The Python class RunResult: read-only views of a finished simulation.

#include "palvek/py/run_result.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "palvek/py/entry.hpp"
#include "palvek/shot_sampler.hpp"

namespace palvek::py {
namespace {

constexpr const char* kClassName = "RunResult";

constexpr const char* kClassText =
    "Result of a quantum circuit simulation.\n"
    "\n"
    "Attributes:\n"
    "    counts (dict[str, int]): Bitstring measurement counts when shots > 0.\n"
    "    probabilities (list[float]): Probability of each basis state (always available).\n"
    "\n"
    "Statevector is available as a list of ``(re, im)`` tuples via :attr:`statevector`.\n"
    "Convert to Python complex: ``[complex(re, im) for re, im in result.statevector]``.";

constexpr std::string_view kTopStatesParams[] = {"n"};
constexpr Signature kTopStates{"top_states", kClassName, kTopStatesParams, 0, "($self, n=5)",
                               "Top ``n`` basis states by probability: ``[(bitstring, probability), ...]``."};

constexpr std::uint64_t kDefaultTopStates = 5;
constexpr std::size_t kReprTopCounts = 3;

Result<Ref> counts(const RunResult& result) { return dict_from_pairs(result.counts); }

Result<Ref> probabilities(const RunResult& result) {
    const double* p = result.probabilities.data();
    return list_of(result.probabilities.size(), [p](std::size_t i) { return PyFloat_FromDouble(p[i]); });
}

Result<Ref> statevector(const RunResult& result) {
    const Complex* amplitudes = result.statevector.data();
    return list_of(result.statevector.size(), [amplitudes](std::size_t i) {
        return new_float_pair(amplitudes[i].re, amplitudes[i].im);
    });
}

// Larger probability first; equal ones (and NaNs, which rank below every
// number) keep ascending index order. A total order, so sorting with it is
// well defined even when NaNs are present, and it gives what a stable sort by
// descending probability gives.
struct ByProbabilityThenIndex {
    const std::vector<double>& p;
    bool operator()(std::size_t a, std::size_t b) const {
        const bool a_nan = std::isnan(p[a]);
        const bool b_nan = std::isnan(p[b]);
        if (a_nan != b_nan) return b_nan;
        if (!a_nan && p[a] != p[b]) return p[a] > p[b];
        return a < b;
    }
};

// The first `keep` indices in that order, from one pass over the
// probabilities that holds only the best `keep` seen so far in a heap whose
// top is the worst of them; the order is total, so this keeps exactly what
// sorting every index would.
std::vector<std::size_t> best_indices(const std::vector<double>& probabilities, std::size_t keep) {
    const ByProbabilityThenIndex before{probabilities};
    std::vector<std::size_t> best;
    if (keep == 0) return best;
    best.reserve(keep);
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        if (best.size() < keep) {
            best.push_back(i);
            std::push_heap(best.begin(), best.end(), before);
        } else if (before(i, best.front())) {
            std::pop_heap(best.begin(), best.end(), before);
            best.back() = i;
            std::push_heap(best.begin(), best.end(), before);
        }
    }
    std::sort_heap(best.begin(), best.end(), before);
    return best;
}

std::vector<std::pair<std::string, double>> top_states(const RunResult& result, std::optional<std::uint64_t> n) {
    const std::size_t size = result.probabilities.size();
    const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(n.value_or(kDefaultTopStates), size));
    std::vector<std::pair<std::string, double>> top;
    top.reserve(keep);
    for (std::size_t i : best_indices(result.probabilities, keep)) {
        top.emplace_back(bitstring_key(i, result.num_qubits), result.probabilities[i]);
    }
    return top;
}

std::string counts_repr(const Counts& counts) {
    std::vector<const Counts::value_type*> entries;
    for (const auto& entry : counts) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->second > b->second; });
    std::string top;
    for (std::size_t k = 0; k < std::min(entries.size(), kReprTopCounts); ++k) {
        if (k > 0) top += ", ";
        top += "|" + entries[k]->first + "\u27E9:" + std::to_string(entries[k]->second);
    }
    return "RunResult(states=" + std::to_string(counts.size()) + ", top=[" + top + "])";
}

// Four decimals, correctly rounded from the double's exact value.
std::string fixed_four(double value) {
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return std::string(buffer, written.ptr);
}

std::string peak_repr(const std::vector<double>& probabilities) {
    double peak = 0.0;
    for (double p : probabilities) {
        if (p > peak) peak = p;  // a NaN never compares greater
    }
    return "RunResult(statevector, peak_prob=" + fixed_four(peak) + ")";
}

std::string repr(const RunResult& result) {
    return result.counts.empty() ? peak_repr(result.probabilities) : counts_repr(result.counts);
}

Result<PyTypeObject*> make_run_result_type() {
    ClassSpecification spec;
    spec.name = kClassName;
    spec.doc = class_docstring(kClassName, "", kClassText);
    spec.basic_size = sizeof(Instance<RunResult>);
    spec.release = &release_instance<RunResult>;
    spec.repr = &repr_entry<&repr>;
    spec.methods = {method_def<kTopStates, &top_states>()};
    spec.getters = {
        getter_def<&counts>("counts"),
        getter_def<&probabilities>("probabilities"),
        getter_def<&statevector>("statevector", "Statevector as a list of ``(real, imag)`` tuples."),
    };
    return make_class(std::move(spec));
}

}  // namespace

Result<PyTypeObject*> ClassOf<RunResult>::object() { return class_once<&make_run_result_type>(); }

Result<Ref> new_run_result_object(RunResult&& value) { return new_object(std::move(value)); }

}  // namespace palvek::py
