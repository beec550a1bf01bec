/*
 * Resolves gate-call operands to qubits. At top level, a named register or one indexed qubit
 * becomes a range of circuit qubits through QubitOffsets, which keeps each register's first qubit
 * and size by symbol id. Inside a gate body, an operand becomes the qubit bound to the matching
 * formal argument. Both come in single and list forms, and the list forms stop at the first
 * operand that fails. Unknown names give an undeclared-register error; unsupported forms give a
 * syntax error.
 */
#include <string>
#include <variant>

#include "../qasm3/literals.hpp"
#include "lowering_support.hpp"

namespace palvek::qasm3 {
namespace {

using detail::syntax_error;

std::unexpected<ParseError> undeclared(std::string detail) {
    return std::unexpected(ParseError::undeclared_register(std::move(detail)));
}

// An index selects a qubit of its own register only: from the front, or with
// a minus from the back (q[-1] is the last qubit). Anything else names no
// qubit of the register and is reported with the index as written.
std::expected<QubitRange, ParseError> index_register(const QubitRegister& reg, const IntLiteral& index) {
    // An IntLiteral holds a magnitude and a sign that is set for a non-negative value, so minus
    // zero counts from the front. With first 10 and size 4, q[2] is qubit 12, q[-1] is 13 and
    // q[-4] is 10, while q[4] and q[-5] are refused.
    const bool from_back = !index.sign && index.value != 0;
    if (!from_back && index.value < reg.size) {
        return QubitRange{reg.first + static_cast<std::uint64_t>(index.value), 1};
    }
    if (from_back && index.value <= reg.size) {
        return QubitRange{reg.first + reg.size - static_cast<std::uint64_t>(index.value), 1};
    }
    // The message rebuilds the operand as written, with the minus restored for a negative index.
    return undeclared(std::string(reg.name) + "[" + (index.sign ? "" : "-") + detail::to_decimal(index.value) + "]");
}

const IntLiteral* int_literal(const TExpr& expression) {
    const auto* literal = std::get_if<Literal>(&expression.expression);
    // Only a bare integer literal counts. A cast or an expression such as 1+1 gives null, and the
    // index is refused.
    return literal == nullptr ? nullptr : std::get_if<IntLiteral>(literal);
}

std::expected<QubitRange, ParseError> resolve_indexed(const IndexedIdentifier& operand, const QubitOffsets& offsets) {
    // Checked in order: unresolved name, unknown register, then the shape of the index.
    if (!operand.identifier) return undeclared("<error>");
    const QubitRegister* reg = offsets.find(*operand.identifier);
    if (reg == nullptr) return undeclared(debug_text(*operand.identifier));
    if (operand.indexes.empty()) return syntax_error("missing qubit index");
    // Only the first entry of the first index operator is read: q[1, 2] and
    // q[1][2] both mean q[1].
    const auto* list = std::get_if<ExpressionList>(&operand.indexes.front());
    if (list == nullptr) return syntax_error("set-expression qubit indexing is not supported");
    if (list->expressions.empty()) return syntax_error("empty index list");
    const TExpr& index = list->expressions.front();
    const IntLiteral* literal = int_literal(index);
    if (literal == nullptr) return syntax_error("non-integer qubit index: " + debug_text(index));
    return index_register(*reg, *literal);
}

// The list form: every operand in order into `resolved`, the first failure
// ends it.
template <typename Value, typename Resolve>
std::expected<void, ParseError> resolve_each_into(std::span<const TExpr> operands, Resolve resolve,
                                                  std::vector<Value>& resolved) {
    // Cleared first, so a reused vector holds only this call's operands. After a failure it keeps
    // the operands resolved before it.
    resolved.clear();
    resolved.reserve(operands.size());
    for (const TExpr& operand : operands) {
        auto one = resolve(operand);
        if (!one) return std::unexpected(std::move(one.error()));
        resolved.push_back(*one);
    }
    return {};
}

template <typename Value, typename Resolve>
std::expected<std::vector<Value>, ParseError> resolve_each(std::span<const TExpr> operands, Resolve resolve) {
    std::vector<Value> resolved;
    if (auto all = resolve_each_into(operands, resolve, resolved); !all) return std::unexpected(std::move(all.error()));
    return resolved;
}

}  // namespace

void QubitOffsets::insert(SymbolId id, QubitRegister reg) {
    // Slots are indexed by symbol id and grown to fit the id. Inserting the same id again
    // overwrites the earlier register.
    if (id.value >= slots_.size()) slots_.resize(std::size_t{id.value} + 1);
    slots_[id.value] = {true, reg};
}

const QubitRegister* QubitOffsets::find(SymbolId id) const {
    // An id past the end or a slot never filled gives null, which callers report as an undeclared
    // register.
    if (id.value >= slots_.size() || !slots_[id.value].first) return nullptr;
    return &slots_[id.value].second;
}

std::vector<SymbolId> collect_symbol_ids(std::span<const SymbolRef> refs) {
    std::vector<SymbolId> ids;
    ids.reserve(refs.size());
    for (const SymbolRef& ref : refs) {
        // Unresolved references are skipped, so the result can be shorter than refs and then no
        // longer lines up with it by position.
        if (ref) ids.push_back(*ref);
    }
    return ids;
}

std::expected<QubitRange, ParseError> resolve_operand_qasm3(const TExpr& operand, const QubitOffsets& offsets) {
    const auto* gate_operand = std::get_if<GateOperand>(&operand.expression);
    if (gate_operand == nullptr) return syntax_error("expected gate operand, got " + debug_text(operand));
    if (const auto* hardware = std::get_if<HardwareQubit>(&gate_operand->operand)) {
        return syntax_error("hardware qubit '" + hardware->name + "' not supported in circuit translation");
    }
    if (const auto* indexed = std::get_if<IndexedIdentifier>(&gate_operand->operand)) {
        return resolve_indexed(*indexed, offsets);
    }
    // The hardware and indexed forms are handled above, so the operand is read as a plain
    // identifier. A whole register gives all its qubits: first 10 and size 4 give qubits 10 to 13.
    const SymbolRef& symbol = std::get<Identifier>(gate_operand->operand).symbol;
    if (!symbol) return undeclared("<error>");
    const QubitRegister* reg = offsets.find(*symbol);
    if (reg == nullptr) return undeclared(debug_text(*symbol));
    return QubitRange{reg->first, reg->size};
}

std::expected<std::vector<QubitRange>, ParseError> resolve_operands_qasm3(std::span<const TExpr> operands,
                                                                          const QubitOffsets& offsets) {
    // Returns a new vector. The overload below fills the caller's vector instead, so a reused one
    // needs no new list.
    return resolve_each<QubitRange>(operands,
                                    [&](const TExpr& operand) { return resolve_operand_qasm3(operand, offsets); });
}

std::expected<void, ParseError> resolve_operands_qasm3(std::span<const TExpr> operands, const QubitOffsets& offsets,
                                                       std::vector<QubitRange>& ranges) {
    return resolve_each_into(operands, [&](const TExpr& operand) { return resolve_operand_qasm3(operand, offsets); },
                             ranges);
}

std::expected<std::uint64_t, ParseError> resolve_body_operand_qasm3(const TExpr& operand,
                                                                    const FormalQubits& formals) {
    const auto* gate_operand = std::get_if<GateOperand>(&operand.expression);
    if (gate_operand == nullptr) return syntax_error("expected gate operand in body, got " + debug_text(operand));
    if (const auto* hardware = std::get_if<HardwareQubit>(&gate_operand->operand)) {
        return syntax_error("hardware qubit '" + hardware->name + "' in gate body");
    }
    // Inside a body an index on a qubit argument is not read: a[5] means a.
    const SymbolRef& symbol = std::holds_alternative<Identifier>(gate_operand->operand)
                                  ? std::get<Identifier>(gate_operand->operand).symbol
                                  : std::get<IndexedIdentifier>(gate_operand->operand).identifier;
    if (!symbol) return undeclared("<err>");
    // Formals are searched in order and the first with the same symbol wins. The result is the
    // circuit qubit bound to that formal.
    for (const auto& [formal, qubit] : formals) {
        if (formal == *symbol) return qubit;
    }
    return undeclared(debug_text(*symbol));
}

std::expected<std::vector<std::uint64_t>, ParseError> resolve_body_operands_qasm3(std::span<const TExpr> operands,
                                                                                  const FormalQubits& formals) {
    return resolve_each<std::uint64_t>(
        operands, [&](const TExpr& operand) { return resolve_body_operand_qasm3(operand, formals); });
}

}  // namespace palvek::qasm3
