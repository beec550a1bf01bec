/*
 * Converts a CheckOutcome, whose status is a variant of pass, fail, differs or skip, into a flat
 * CheckResult with a status word and readable detail text, and renders that result's repr.
 */
#include "palvek/py/check_result.hpp"

#include <variant>

#include "palvek/py/quoted_text.hpp"

namespace palvek::py {
namespace {

struct StatusAndDetail {
    const char* status;
    std::string detail;
};

// Pass has empty detail and skip's detail is its reason. Fail and differs both print expected and
// actual texts, with labels that say which side is the reference.
StatusAndDetail describe(const CheckStatus& status) {
    struct Describe {
        StatusAndDetail operator()(const CheckPass&) const { return {"pass", ""}; }
        StatusAndDetail operator()(const CheckFail& s) const {
            return {"fail", "expected " + s.expected_text + ", got " + s.actual_text};
        }
        StatusAndDetail operator()(const CheckDiffers& s) const {
            return {"differs", "reference " + s.expected_text + ", this backend " + s.actual_text};
        }
        StatusAndDetail operator()(const CheckSkip& s) const { return {"skip", s.reason}; }
    };
    return std::visit(Describe{}, status);
}

}  // namespace

CheckResult check_result_from_outcome(const CheckOutcome& outcome) {
    StatusAndDetail described = describe(outcome.status);
    // passed is true only for CheckPass, so differs and skip both count as not passed.
    return CheckResult{
        .dimension = std::string(outcome.dimension),
        .name = std::string(outcome.name),
        .passed = std::holds_alternative<CheckPass>(outcome.status),
        .status = described.status,
        .detail = std::move(described.detail),
    };
}

// The repr shows dimension, name and status, leaving out passed and detail.
std::string check_result_repr(const CheckResult& result) {
    return "CheckResult(dimension=" + quote_text(result.dimension) + ", name=" + quote_text(result.name) +
           ", status=" + quote_text(result.status) + ")";
}

}  // namespace palvek::py
