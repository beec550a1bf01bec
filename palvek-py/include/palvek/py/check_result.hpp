#pragma once

#include <string>

#include "palvek/convention_checker.hpp"

namespace palvek::py {

// What a Python CheckResult holds: one convention check, flattened to texts.
struct CheckResult {
    std::string dimension;
    std::string name;
    bool passed = false;
    std::string status;  // "pass", "fail", "differs" or "skip"
    std::string detail;  // "", the reference and the measured value, or the skip reason

    friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

CheckResult check_result_from_outcome(const CheckOutcome& outcome);

// "CheckResult(dimension=\"…\", name=\"…\", status=\"…\")"
std::string check_result_repr(const CheckResult& result);

}  // namespace palvek::py
