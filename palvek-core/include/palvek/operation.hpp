#pragma once

#include <cstdint>

#include "palvek/gate_kind.hpp"
#include "palvek/optional_text.hpp"
#include "palvek/small_vector.hpp"
#include "palvek/source_tag.hpp"

namespace palvek {

// One gate application: operands (controls first, target last), angles in
// radians (θ, φ, λ, γ as far as the kind uses them), and the two texts a
// front end records, which are carried along but read by nobody.
//
// Front ends may inline millions of operations, so an operation is kept
// small: the lists hold as many values as any kind uses inside the object,
// the source tag is one byte and the gate name one pointer. A gate built
// without texts allocates nothing.
//
// No field points into the operation itself (a list's heap block and a long
// name's block are reached through plain pointers), so an operation stays
// valid when its bytes are moved elsewhere: OperationList grows that way.
struct Operation {
    SmallVector<std::uint64_t, 3> qubits;
    SmallVector<double, 4> params;
    SourceTag source_tag;
    OptionalText gate_name;
    GateKind kind = GateKind::I;

    friend bool operator==(const Operation&, const Operation&) = default;
};

}  // namespace palvek
