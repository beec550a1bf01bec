/*
 * Tests the convention checker: check_conventions, check_ratio, check_fidelity and
 * prepare_plus_plus. ModelBackend simulates the checked gates with one chosen departure,
 * FixedBackend returns fixed amplitudes, and LimitedBackend refuses circuits above a qubit count.
 * The native, roqoqo and quantrs2 backends are run as well. expect_outcomes compares each of the
 * twelve outcomes by name, by dimension and by a text rendering of its status.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "palvek/convention_checker.hpp"
#include "palvek/native_backend.hpp"
#include "palvek/quantrs2_backend.hpp"
#include "palvek/roqoqo_backend.hpp"

namespace palvek {
namespace {

using Matrix = std::array<Complex, 4>;  // row-major m00, m01, m10, m11

// 1/√2 as a double, used for H and for both parts of the T phases.
constexpr double kH = 0.7071067811865476;

// (a.re·b.re − a.im·b.im) + (a.re·b.im + a.im·b.re)i.
Complex mul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex add(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

// How a model backend departs from the system's own gate conventions.
struct Deviation {
    double scale = 1.0;        // every final amplitude multiplied by this
    bool reversed_rz = false;  // RZ(θ) = diag(e^{+iθ/2}, e^{-iθ/2})
    bool msb_first = false;    // qubit 0 is the most significant bit of the index
};

// A small statevector simulator for the gates the checks use, with one of the
// deviations above, so that the checker can be tested without a real backend.
class ModelBackend : public Backend {
public:
    explicit ModelBackend(Deviation deviation = {}) : deviation_(deviation) {}
    std::string_view name() const override { return "model"; }

protected:
    std::string_view limit_prefix() const override { return "model"; }
    std::uint64_t qubit_limit() const override { return 8; }

    // Shots and seed are ignored and no counts are returned. The state starts at index 0 with 2^n
    // entries, and the scale is applied once, after all gates.
    BackendOutput simulate(const Circuit& circuit, std::uint64_t, std::uint64_t) const override {
        const std::uint64_t n = circuit.num_qubits();
        std::vector<Complex> sv(std::size_t{1} << n);
        sv[0] = {1.0, 0.0};
        for (const Operation& op : circuit.operations()) apply(sv, n, op);
        for (Complex& z : sv) z = {z.re * deviation_.scale, z.im * deviation_.scale};
        return BackendOutput{std::move(sv), {}};
    }

private:
    // Maps a qubit to its bit of the index. With msb_first and n = 3, qubit 0 becomes bit 2, so
    // X(q0) sets index 4 instead of index 1.
    std::uint64_t bit(std::uint64_t n, std::uint64_t qubit) const {
        return deviation_.msb_first ? n - 1 - qubit : qubit;
    }

    // Returns row-major matrices. Any kind not listed throws, so a check that used another gate
    // would abort rather than report.
    Matrix matrix(GateKind kind, std::span<const double> params) const {
        const Complex zero{}, one{1.0, 0.0};
        switch (kind) {
        case GateKind::X:
        case GateKind::CX: return {zero, one, one, zero};
        case GateKind::Z: return {one, zero, zero, {-1.0, 0.0}};
        case GateKind::H: return {Complex{kH, 0}, {kH, 0}, {kH, 0}, {-kH, 0}};
        case GateKind::S: return {one, zero, zero, {0.0, 1.0}};
        case GateKind::Sdg: return {one, zero, zero, {0.0, -1.0}};
        case GateKind::T: return {one, zero, zero, {kH, kH}};
        case GateKind::Tdg: return {one, zero, zero, {kH, -kH}};
        case GateKind::P:
        case GateKind::CP: return {one, zero, zero, {std::cos(params[0]), std::sin(params[0])}};
        case GateKind::RZ:
        case GateKind::CRZ: {
            // Signed θ/2. By default θ = π/2 gives diag(e^{−iπ/4}, e^{iπ/4}), and the ratio
            // sv[1]/sv[0] on |+⟩ is i; reversed, it is −i.
            const double half = (deviation_.reversed_rz ? -0.5 : 0.5) * params[0];
            return {Complex{std::cos(-half), std::sin(-half)}, zero, zero, {std::cos(half), std::sin(half)}};
        }
        default: throw std::logic_error("model backend: gate not modelled");
        }
    }

    void apply(std::vector<Complex>& sv, std::uint64_t n, const Operation& op) const {
        const Matrix m = matrix(op.kind, op.params);
        // Two qubits mean qubits[0] is the control; the target is always the last qubit.
        const bool controlled = op.qubits.size() == 2;
        const std::uint64_t target = std::uint64_t{1} << bit(n, op.qubits.back());
        const std::uint64_t control = controlled ? std::uint64_t{1} << bit(n, op.qubits[0]) : 0;
        for (std::uint64_t i = 0; i < sv.size(); ++i) {
            // Keeps each i whose target bit is clear and whose control bits are all set. With no
            // control the mask is 0, so only the target test applies.
            if ((i & target) != 0 || (i & control) != control) continue;
            // Both old values are read before either is written, because each new amplitude
            // depends on both.
            const Complex a0 = sv[i], a1 = sv[i | target];
            sv[i] = add(mul(m[0], a0), mul(m[1], a1));
            sv[i | target] = add(mul(m[2], a0), mul(m[3], a1));
        }
    }

    Deviation deviation_;
};

// Returns the same amplitudes for every circuit.
class FixedBackend : public Backend {
public:
    explicit FixedBackend(std::vector<Complex> sv) : sv_(std::move(sv)) {}
    std::string_view name() const override { return "fixed"; }

protected:
    std::string_view limit_prefix() const override { return "fixed"; }
    std::uint64_t qubit_limit() const override { return 8; }
    // The same vector comes back whatever the circuit's qubit count, so the length and index
    // checks see its own length.
    BackendOutput simulate(const Circuit&, std::uint64_t, std::uint64_t) const override { return {sv_, {}}; }

private:
    std::vector<Complex> sv_;
};

// Refuses every circuit above `limit` qubits; with 0, every circuit the
// checker builds.
class LimitedBackend : public ModelBackend {
public:
    // Simulates like a default ModelBackend. The limit 0 makes every circuit the checker builds
    // fail, and "stub" is the prefix that appears in the refusal text.
    explicit LimitedBackend(std::uint64_t limit) : limit_(limit) {}

protected:
    std::string_view limit_prefix() const override { return "stub"; }
    std::uint64_t qubit_limit() const override { return limit_; }

private:
    std::uint64_t limit_;
};

struct NamedCheck {
    const char* name;
    const char* dimension;
};

// The names and dimensions, spelled with escapes so that a wrong character in
// either spelling shows up.
const std::array<NamedCheck, 12> kChecks = {{
    {"Rz(\u03C0/2)|+\u27E9 ratio = +i", "Rz sign"},
    {"T|+\u27E9 ratio = e^{i\u03C0/4}", "T gate"},
    {"Tdg|+\u27E9 ratio = e^{-i\u03C0/4}", "T gate"},
    {"T\u00B2 = S (fidelity = 1)", "T gate"},
    {"T\u2074 = Z (fidelity = 1)", "T gate"},
    {"Sdg|+\u27E9 ratio = -i", "S gate"},
    {"S\u00B7Sdg = I (ratio = 1)", "S gate"},
    {"P(\u03BB)~Rz(\u03BB) global phase (f=1)", "P vs Rz"},
    {"CP\u2260CRz on |++\u27E9 (f=0.5)", "P vs Rz"},
    {"X(q0)|00\u27E9 \u2192 sv[1]=1 (q0=LSB)", "Endianness"},
    {"CX(q0\u2192q1)|10\u27E9 \u2192 sv[3]=1, sv[1]=0", "Endianness"},
    {"X(q2)|000\u27E9 \u2192 sv[4]=1 (3-qubit)", "Endianness"},
}};

// Turns each status alternative into text, so EXPECT_EQ can compare different alternatives and
// print the mismatch.
std::string describe(const CheckStatus& status) {
    struct Describe {
        std::string operator()(const CheckPass&) const { return "Pass"; }
        std::string operator()(const CheckFail& s) const { return "Fail(" + s.expected_text + ", " + s.actual_text + ")"; }
        std::string operator()(const CheckDiffers& s) const {
            return "Differs(" + s.expected_text + ", " + s.actual_text + ")";
        }
        std::string operator()(const CheckSkip& s) const { return "Skip(" + s.reason + ")"; }
    };
    return std::visit(Describe{}, status);
}

// Outcomes must come in kChecks order. A wrong count stops the test before anything is indexed.
void expect_outcomes(const std::vector<CheckOutcome>& outcomes, const std::array<CheckStatus, 12>& expected) {
    ASSERT_EQ(outcomes.size(), kConventionCheckCount);
    for (std::size_t i = 0; i < kConventionCheckCount; ++i) {
        // Labels each failure with the 1-based check number.
        SCOPED_TRACE("check " + std::to_string(i + 1));
        EXPECT_EQ(outcomes[i].name, kChecks[i].name);
        EXPECT_EQ(outcomes[i].dimension, kChecks[i].dimension);
        EXPECT_EQ(describe(outcomes[i].status), describe(expected[i]));
    }
}

const CheckStatus kPass = CheckPass{};

CheckStatus fail(const char* expected, const char* actual) { return CheckFail{expected, actual}; }
CheckStatus differs(const char* expected, const char* actual) { return CheckDiffers{expected, actual}; }
CheckStatus skip(std::string reason) { return CheckSkip{std::move(reason)}; }

// A rotation about Z with the reversed sign: the Rz sign check sees the ratio
// -i, P(π/2) and its Rz(π/2) are orthogonal states, and every other check passes.
void expect_reversed_rz_outcomes(std::vector<CheckOutcome> outcomes) {
    ASSERT_EQ(outcomes.size(), kConventionCheckCount);
    // The actual text is checked only for its ending, so the rendering of its real part is left
    // open.
    const auto* rz_sign = std::get_if<CheckFail>(&outcomes[0].status);
    ASSERT_NE(rz_sign, nullptr) << describe(outcomes[0].status);
    EXPECT_EQ(rz_sign->expected_text, "0.0000+1.0000i");
    EXPECT_TRUE(rz_sign->actual_text.ends_with("-1.0000i")) << rz_sign->actual_text;
    // Marking the checked Rz outcome as a pass lets the rest compare against a uniform
    // expectation.
    outcomes[0].status = kPass;

    std::array<CheckStatus, 12> expected;
    expected.fill(kPass);
    // Check 8: P(π/2)|+⟩ is (1, i)/√2, while the reversed Rz gives (1, −i)/√2 up to phase. The
    // overlap is (1 + (−i)(−i))/2 = 0, so fidelity 0 replaces the expected 1.
    expected[7] = fail("1.000000", "0.000000");
    expect_outcomes(outcomes, expected);
}

TEST(CheckConventions, TheSystemsOwnConventionsPassAllTwelve) {
    std::array<CheckStatus, 12> all_pass;
    all_pass.fill(kPass);
    expect_outcomes(check_conventions(ModelBackend{}), all_pass);
}

TEST(CheckConventions, TheNativeAndRoqoqoBackendsPassAllTwelve) {
    std::array<CheckStatus, 12> all_pass;
    all_pass.fill(kPass);
    expect_outcomes(check_conventions(NativeBackend{}), all_pass);
    expect_outcomes(check_conventions(RoqoqoBackend{}), all_pass);
}

// quantrs2's rotation about Z has the reversed sign.
TEST(CheckConventions, TheQuantrs2BackendFailsTheRzSignAndThePRzRelation) {
    expect_reversed_rz_outcomes(check_conventions(Quantrs2Backend{}));
}

// Every run is refused, and the text names the qubit count of the run: 1 for the first eight
// checks, 2 for checks 9 to 11 and 3 for the last.
TEST(CheckConventions, AFailingBackendSkipsEveryCheckWithItsError) {
    const std::string one = "backend error: stub backend supports up to 0 qubits, circuit has 1";
    const std::string two = "backend error: stub backend supports up to 0 qubits, circuit has 2";
    const std::string three = "backend error: stub backend supports up to 0 qubits, circuit has 3";
    expect_outcomes(check_conventions(LimitedBackend{0}),
                    {skip(one), skip(one), skip(one), skip(one), skip(one), skip(one), skip(one), skip(one),
                     skip(two), skip(two), skip(two), skip(three)});
}

// A limit of 2 refuses only the three-qubit run of check 12.
TEST(CheckConventions, OnlyTheChecksOfAFailingRunAreSkipped) {
    const std::string three = "backend error: stub backend supports up to 2 qubits, circuit has 3";
    std::array<CheckStatus, 12> expected;
    expected.fill(kPass);
    expected[11] = skip(three);
    expect_outcomes(check_conventions(LimitedBackend{2}), expected);
}

// The ratio and index checks need sv[1] and skip. Fidelity checks 4, 5 and 8 pass because both
// runs return the same vector, while check 9 expects 0.5 and gets 1.
TEST(CheckConventions, AOneEntryStatevectorIsTooShortForRatiosAndIndices) {
    const std::string need1 = "statevector too short (len=1, need index 1)";
    expect_outcomes(check_conventions(FixedBackend{{{1.0, 0.0}}}),
                    {skip(need1), skip(need1), skip(need1), kPass, kPass, skip(need1), skip(need1), kPass,
                     fail("0.500000", "1.000000"), skip(need1),
                     differs("sv[3]=1+0i, sv[1]=0+0i", "sv[3]=0.0000+0.0000i, sv[1]=0.0000+0.0000i"),
                     skip("statevector too short (len=1, need index 4)")});
}

// A zero sv[0] makes every ratio degenerate, yet identical vectors keep the fidelities at 1. sv[1]
// = 1 passes the X(q0) check.
TEST(CheckConventions, AZeroFirstAmplitudeIsDegenerateForRatios) {
    const std::string degenerate = "sv[0] \u2248 0 \u2014 degenerate state (broken H?)";
    expect_outcomes(check_conventions(FixedBackend{{{0.0, 0.0}, {1.0, 0.0}}}),
                    {skip(degenerate), skip(degenerate), skip(degenerate), kPass, kPass, skip(degenerate),
                     skip(degenerate), kPass, fail("0.500000", "1.000000"), kPass,
                     differs("sv[3]=1+0i, sv[1]=0+0i", "sv[3]=0.0000+0.0000i, sv[1]=1.0000+0.0000i"),
                     skip("statevector too short (len=2, need index 4)")});
}

// An all-zero vector makes both the ratio checks and the fidelity checks skip. Check 10 differs
// because sv[1] is 0 where 1 is expected.
TEST(CheckConventions, AZeroStateIsDegenerateForFidelities) {
    const std::string degenerate = "sv[0] \u2248 0 \u2014 degenerate state (broken H?)";
    const std::string zero_norm = "statevector dimension mismatch or degenerate state (|a|=2, |b|=2)";
    expect_outcomes(check_conventions(FixedBackend{{{0.0, 0.0}, {0.0, 0.0}}}),
                    {skip(degenerate), skip(degenerate), skip(degenerate), skip(zero_norm), skip(zero_norm),
                     skip(degenerate), skip(degenerate), skip(zero_norm), skip(zero_norm),
                     differs("1.0000+0.0000i", "0.0000+0.0000i"),
                     differs("sv[3]=1+0i, sv[1]=0+0i", "sv[3]=0.0000+0.0000i, sv[1]=0.0000+0.0000i"),
                     skip("statevector too short (len=2, need index 4)")});
}

// With no entries nothing is read: each check skips, except check 11, which reports both indices
// as zero.
TEST(CheckConventions, AnEmptyStatevectorIsSkippedNotRead) {
    const std::string need1 = "statevector too short (len=0, need index 1)";
    const std::string empty = "statevector dimension mismatch or degenerate state (|a|=0, |b|=0)";
    expect_outcomes(check_conventions(FixedBackend{{}}),
                    {skip(need1), skip(need1), skip(need1), skip(empty), skip(empty), skip(need1), skip(need1),
                     skip(empty), skip(empty), skip(need1),
                     differs("sv[3]=1+0i, sv[1]=0+0i", "sv[3]=0.0000+0.0000i, sv[1]=0.0000+0.0000i"),
                     skip("statevector too short (len=0, need index 4)")});
}

// Doubling both sides leaves every ratio unchanged. The unnormalised overlap grows fourfold and
// its square 16-fold, so check 9 goes from 0.5 to 8, and amplitude checks read 2 for 1.
TEST(CheckConventions, DoubledAmplitudesPassRatiosButNotTheUnnormalisedFidelities) {
    const std::array<CheckStatus, 12> expected = {
        kPass, kPass, kPass, fail("1.000000", "16.000000"), fail("1.000000", "16.000000"), kPass, kPass,
        fail("1.000000", "16.000000"), fail("0.500000", "8.000000"), differs("1.0000+0.0000i", "2.0000+0.0000i"),
        differs("sv[3]=1+0i, sv[1]=0+0i", "sv[3]=2.0000+0.0000i, sv[1]=0.0000+0.0000i"),
        differs("1.0000+0.0000i", "2.0000+0.0000i")};
    expect_outcomes(check_conventions(ModelBackend{{.scale = 2.0}}), expected);
}

// Gives the same outcome pattern as the quantrs2 backend.
TEST(CheckConventions, AReversedRzFailsTheRzSignAndThePhaseRelation) {
    expect_reversed_rz_outcomes(check_conventions(ModelBackend{{.reversed_rz = true}}));
}

// One-qubit runs are unaffected. Check 10's X(q0) lands on index 2, and check 12's X(q2) lands on
// index 1. Check 11 still passes, because swapping both bit positions maps index 3 to itself and
// index 1 to 2.
TEST(CheckConventions, QubitZeroAsMostSignificantBitDiffersOnlyInTheIndexChecks) {
    std::array<CheckStatus, 12> expected;
    expected.fill(kPass);
    expected[9] = differs("1.0000+0.0000i", "0.0000+0.0000i");
    expected[11] = differs("1.0000+0.0000i", "0.0000+0.0000i");
    expect_outcomes(check_conventions(ModelBackend{{.msb_first = true}}), expected);
}

// A NaN quotient fails the check instead of passing or skipping, and it prints as NaN+NaNi.
TEST(CheckRatio, ANaNRatioFails) {
    const CheckOutcome out = check_ratio(FixedBackend{{{1.0, 0.0}, {std::nan(""), 0.0}}}, "n", "d",
                                         Circuit(1), Complex{0.0, 1.0});
    EXPECT_EQ(describe(out.status), "Fail(0.0000+1.0000i, NaN+NaNi)");
}

TEST(CheckRatio, ComparesTheComplexQuotient) {
    // (1 + 2i) / (3 + 4i) = 0.44 + 0.08i
    const FixedBackend backend{{{3.0, 4.0}, {1.0, 2.0}}};
    EXPECT_EQ(describe(check_ratio(backend, "n", "d", Circuit(1), Complex{0.44, 0.08}).status), "Pass");
    // The conjugate of the true quotient fails, so the sign of the imaginary part is compared too.
    EXPECT_EQ(describe(check_ratio(backend, "n", "d", Circuit(1), Complex{0.44, -0.08}).status),
              "Fail(0.4400-0.0800i, 0.4400+0.0800i)");
}

// The first refused run is the one reported: circuit(2) is refused before circuit(3) runs. Two
// accepted runs of lengths 2 and 4 skip as a dimension mismatch.
TEST(CheckFidelity, ReportsTheFirstFailingRunAndMismatchedLengths) {
    const LimitedBackend limited{1};
    auto circuit = [](std::uint64_t n) { return Circuit(n); };
    EXPECT_EQ(describe(check_fidelity(limited, "n", "d", circuit(2), circuit(3), 1.0).status),
              "Skip(backend error: stub backend supports up to 1 qubits, circuit has 2)");
    EXPECT_EQ(describe(check_fidelity(limited, "n", "d", circuit(1), circuit(3), 1.0).status),
              "Skip(backend error: stub backend supports up to 1 qubits, circuit has 3)");
    EXPECT_EQ(describe(check_fidelity(ModelBackend{}, "n", "d", circuit(1), circuit(2), 1.0).status),
              "Skip(statevector dimension mismatch or degenerate state (|a|=2, |b|=4))");
}

// Hadamards go on qubits 0 and 1 only, even in a three-qubit circuit, and they are appended in
// that order.
TEST(PreparePlusPlus, AppendsHadamardsOnQubitsZeroAndOne) {
    Circuit circuit(3);
    prepare_plus_plus(circuit);
    ASSERT_EQ(circuit.operations().size(), 2u);
    EXPECT_EQ(circuit.operations()[0], (Operation{{0}, {}, std::nullopt, std::nullopt, GateKind::H}));
    EXPECT_EQ(circuit.operations()[1], (Operation{{1}, {}, std::nullopt, std::nullopt, GateKind::H}));
}

}  // namespace
}  // namespace palvek
