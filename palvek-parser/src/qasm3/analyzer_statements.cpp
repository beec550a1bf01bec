/*
 * Walks the statements that Parser yields from a source text, binds each declared name in a stack
 * of scopes, and records undefined, redeclared and miscounted gate uses, unsupported constructs
 * and syntax errors in an AnalysedProgram. Each statement goes through statement(), which
 * dispatches on its kind. Only statements reached with a non-null sink leave an analysed Stmt:
 * bodies of control flow and subroutines are checked but not kept, while gate bodies are collected
 * into their GateDefinition. Includes are read from disk and analysed recursively into the same
 * sink, with bounds on depth, file count and total bytes. analyze keeps all top-level statements,
 * while analyze_each hands them to a consumer after each top-level statement.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "analyzer.hpp"
#include "overloaded.hpp"
#include "include_files.hpp"
#include "parser_core.hpp"

namespace palvek::qasm3 {

// Analyses the whole text in one pass. No consumer is given, so every top-level Stmt stays in
// out.statements.
AnalysedProgram analyze(std::string_view source, const AnalyseOptions& options) {
    AnalysedProgram out;
    // Nearly every top-level statement ends in ';': reserving that many keeps
    // the list from being regrown and copied (bounded, for texts of ';' only).
    const auto semicolons = static_cast<std::size_t>(std::count(source.begin(), source.end(), ';'));
    out.statements.reserve(std::min<std::size_t>(semicolons + 1, std::size_t{1} << 20));
    detail::Analyzer(out, options).analyse_text(source, "no file", &out.statements);
    return out;
}

// The Analyzer gets the consumer, so after each top-level statement the Stmts gathered in
// collected are moved to it and the vector is emptied. out.statements is never filled here; out
// keeps only symbols and diagnostics.
AnalysedProgram analyze_each(std::string_view source, const AnalyseOptions& options, StatementConsumer& consumer) {
    AnalysedProgram out;
    std::vector<Stmt> collected;  // one top-level statement at a time, or an include's worth
    detail::Analyzer(out, options, &consumer).analyse_text(source, "no file", &collected);
    return out;
}

namespace detail {

namespace {

// A file that includes itself, directly or through others, is stopped with an unsupported entry
// once 16 includes are open at once.
constexpr int kMaxIncludeDepth = 16;
// Bounds the work of files that include each other several times over.
constexpr int kMaxIncludedFiles = 256;
// Bounds the text read from all included files together, so that a file
// under /proc that never ends, or one large file included many times, is
// refused instead of filling memory.
constexpr std::size_t kMaxIncludedBytes = std::size_t{64} << 20;

// Parameter and qubit counts of one standard gate, which check_gate_counts compares against a
// call; e.g. {"u2", 2, 1} takes two parameters and one qubit.
struct StandardGate {
    std::string_view name;
    std::uint32_t params;
    std::uint32_t qubits;
};

constexpr StandardGate kStandardGates[] = {
    {"x", 0, 1},  {"y", 0, 1},     {"z", 0, 1},      {"h", 0, 1},     {"s", 0, 1},     {"sdg", 0, 1},
    {"t", 0, 1},  {"tdg", 0, 1},   {"sx", 0, 1},     {"id", 0, 1},    {"p", 1, 1},     {"rx", 1, 1},
    {"ry", 1, 1}, {"rz", 1, 1},    {"phase", 1, 1},  {"u1", 1, 1},    {"u2", 2, 1},    {"u3", 3, 1},
    {"cx", 0, 2}, {"cy", 0, 2},    {"cz", 0, 2},     {"ch", 0, 2},    {"swap", 0, 2},  {"CX", 0, 2},
    {"cp", 1, 2}, {"crx", 1, 2},   {"cry", 1, 2},    {"crz", 1, 2},   {"cphase", 1, 2}, {"cu", 4, 2},
    {"ccx", 0, 3}, {"cswap", 0, 3},
};

// Only gate_params and gate_qubits carry meaning for a Gate type; the other fields keep their
// defaults.
Type gate_type(std::uint32_t params, std::uint32_t qubits) {
    Type type{TypeKind::Gate};
    type.gate_params = params;
    type.gate_qubits = qubits;
    return type;
}

// Type of the predefined constants: a 64-bit float marked const.
Type constant_float() {
    Type type{TypeKind::Float, 64};
    type.is_const = true;
    return type;
}

// Wraps a kind in a Stmt for statements that keep no analysed content of their own.
Stmt other(OtherStatementKind kind) { return Stmt{OtherStatement{kind}}; }

}  // namespace

// Puts the name in single quotes for messages, e.g. cx becomes 'cx'; quotes inside the name are
// copied unchanged.
std::string quoted(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    text += '\'';
    text += name;
    text += '\'';
    return text;
}

namespace {

}  // namespace

// Opens the outermost scope before binding anything, because declare_silently always adds to
// scopes_.back(). The predefined names, and the standard gates if asked for, are bound silently
// there.
Analyzer::Analyzer(AnalysedProgram& out, const AnalyseOptions& options, StatementConsumer* consumer)
    : out_(out), options_(options), consumer_(consumer) {
    scopes_.emplace_back();
    bind_predefined();
    if (options.bind_standard_gates) bind_standard_gates();
}

// ---- reporting and names --------------------------------------------------

void Analyzer::semantic_error(SemanticErrorKind kind, std::string message, Position position) {
    // Errors found while an include is analysed go to a separate list, so pass_on's clean flag,
    // which reads only semantic_errors, is not changed by them.
    auto& list = include_depth_ > 0 ? out_.include_semantic_errors : out_.semantic_errors;
    list.push_back({kind, std::move(message), at(position)});
}

void Analyzer::unsupported(std::string construct, Position position) {
    out_.unsupported.push_back({std::move(construct), at(position)});
}

// Returns true, after recording a syntax error, once the stack budget is spent; callers then skip
// the node instead of recursing further.
bool Analyzer::out_of_stack(Position position) {
    if (stack_.has_room()) return false;
    out_.syntax_errors.push_back({"nesting too deep for the thread's stack", at(position)});
    return true;
}

// A failed declaration still returns its error ref, which callers store as is, so output lists
// keep one entry per declared name.
SymbolRef Analyzer::declare(const syntax::Name& name, Type type) {
    SymbolRef ref = declare_silently(name.text, std::move(type));
    if (!ref) {
        semantic_error(SemanticErrorKind::RedeclaredSymbol, quoted(name.text) + " is already declared in this scope",
                       name.position);
    }
    return ref;
}

// Clearing the lookup cache is needed because a new binding can shadow a cached result or turn a
// cached MissingBinding into a hit. Only the innermost scope is checked for duplicates, so inner
// scopes may shadow outer names.
SymbolRef Analyzer::declare_silently(std::string_view name, Type type) {
    recent_.forget();
    auto& scope = scopes_.back();
    if (scope.contains(name)) return std::unexpected(SymbolError::AlreadyBound);
    const SymbolId id = out_.symbols.add(Symbol{std::string(name), std::move(type)});
    scope.emplace(std::string(name), id);
    return id;
}

// Searches scopes from innermost outward, so the nearest binding wins. Misses are cached too, as
// MissingBinding.
SymbolRef Analyzer::lookup(std::string_view name) const {
    if (const SymbolRef* known = recent_.find(name)) return *known;
    SymbolRef ref = std::unexpected(SymbolError::MissingBinding);
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        if (const auto found = scope->find(name); found != scope->end()) {
            ref = found->second;
            break;
        }
    }
    recent_.remember(name, ref);
    return ref;
}

// Like lookup, but reports an undefined name. The error ref is returned either way, so callers can
// skip further checks on it.
SymbolRef Analyzer::resolve(std::string_view name, Position position) {
    SymbolRef ref = lookup(name);
    if (!ref) semantic_error(SemanticErrorKind::UndefinedSymbol, quoted(name) + " is not declared", position);
    return ref;
}

// Unresolved refs get a shared default Type, so callers can read its fields without checking the
// ref first.
const Type& Analyzer::type_of(const SymbolRef& ref) const {
    static const Type kUndefined{};
    return ref ? out_.symbols[*ref].type : kUndefined;
}

void Analyzer::bind_predefined() {
    // Each constant is bound under both its ASCII name and its symbol, all as const float[64]. U
    // is a gate with three parameters and one qubit.
    for (const char* name : {"pi", "π", "euler", "ℇ", "tau", "τ"}) declare_silently(name, constant_float());
    declare_silently("U", gate_type(3, 1));
}

// Silent binding means that a second call, such as stdgates.inc after the bind_standard_gates
// option, gives no redeclaration errors and keeps the first symbols.
void Analyzer::bind_standard_gates() {
    for (const auto& gate : kStandardGates) declare_silently(gate.name, gate_type(gate.params, gate.qubits));
}

// ---- statements -----------------------------------------------------------

void Analyzer::analyse_text(std::string_view text, const std::string& file, std::vector<Stmt>* sink) {
    // file_ names the file whose text is being analysed. It is restored at the end so that the
    // including file is current again for its remaining statements.
    const std::string outer_file = std::exchange(file_, file);
    // The first sink seen is the top-level one. Includes pass the same sink on, so statements from
    // included files are also handed on one at a time.
    if (top_level_ == nullptr) top_level_ = sink;
    Parser parser(text);
    while (const auto s = parser.next()) {
        statement(*s, sink);
        // Parser errors reach out_.syntax_errors only after the loop, so has_errors is polled
        // after each statement to let pass_on see this text's errors already.
        syntax_error_seen_ = syntax_error_seen_ || parser.has_errors();
        // Other sinks, such as a gate definition's body, are never drained here; their Stmts stay
        // with their owner.
        if (consumer_ != nullptr && sink == top_level_) pass_on(*sink);
    }
    for (const auto& e : parser.take_errors()) out_.syntax_errors.push_back({e.message, at(e.position)});
    file_ = outer_file;
}

void Analyzer::pass_on(std::vector<Stmt>& collected) {
    // A statement counts as clean only if no syntax error, unsupported construct or top-level
    // semantic error has been seen so far in the whole run, not just in this statement. These
    // lists only grow, so once clean is false it stays false.
    const bool clean = !syntax_error_seen_ && out_.syntax_errors.empty() && out_.unsupported.empty() &&
                       out_.semantic_errors.empty();
    for (Stmt& s : collected) consumer_->consume(std::move(s), out_, clean);
    collected.clear();
}

void Analyzer::statements(const std::vector<syntax::Stmt>& list, std::vector<Stmt>* sink) {
    for (const auto& s : list) statement(s, sink);
}

// Bodies are analysed in a pushed scope with a null sink, so their statements are checked but
// leave no Stmts.
void Analyzer::scoped(const std::vector<syntax::Stmt>& list) {
    push_scope();
    statements(list, nullptr);
    pop_scope();
}

void Analyzer::statement(const syntax::Stmt& s, std::vector<Stmt>* sink) {
    const Position position = s.position;
    // The stack check comes before the visit, so a statement past the budget is neither analysed
    // nor emitted.
    if (out_of_stack(position)) return;
    // emit drops the kind when the sink is null, as it is in bodies passed through scoped.
    auto emit = [sink](OtherStatementKind kind) {
        if (sink) sink->push_back(other(kind));
    };
    std::visit(
        Overloaded{
            [&](const syntax::Version&) { emit(OtherStatementKind::Version); },
            [&](const syntax::Include& v) { include(v, position, sink); },
            [&](const syntax::Pragma&) { emit(OtherStatementKind::Pragma); },
            [&](const syntax::QuantumDeclaration& v) { quantum_declaration(v, sink); },
            // Old-style registers are left unanalysed: they bind no name.
            [&](const syntax::OldStyleDeclaration&) { emit(OtherStatementKind::OldStyleDeclaration); },
            [&](const syntax::ClassicalDeclaration& v) {
                classical_declaration(v);
                emit(v.is_const ? OtherStatementKind::ConstDeclaration : OtherStatementKind::ClassicalDeclaration);
            },
            [&](const syntax::IoDeclaration& v) {
                declare(v.name, type(v.type, position));
                emit(OtherStatementKind::IoDeclaration);
            },
            [&](const syntax::Alias& v) {
                unsupported("let alias", position);
                expression(*v.value);
                // The alias is bound with an undefined type after its value is checked, so later
                // uses resolve but carry no type.
                declare(v.name, Type{});
                emit(OtherStatementKind::Alias);
            },
            [&](const syntax::Assignment& v) {
                // The target is only resolved and its indexes checked; the value's type is not
                // compared with the target's.
                resolve(v.target.name.text, v.target.name.position);
                for (const auto& index : v.target.indexes) index_operator(index);
                expression(*v.value);
                emit(OtherStatementKind::Assignment);
            },
            [&](const syntax::ExpressionStatement& v) {
                expression(v.expression);
                emit(OtherStatementKind::ExpressionStatement);
            },
            [&](const syntax::GateDefinition& v) { gate_definition(v, sink); },
            [&](const syntax::SubroutineDefinition& v) {
                subroutine_definition(v);
                emit(OtherStatementKind::SubroutineDefinition);
            },
            [&](const syntax::ExternDeclaration& v) {
                // Argument and return types are only checked for errors; the symbol records just
                // Subroutine.
                for (const auto& argument : v.arguments) type(argument, position);
                if (v.return_type) type(*v.return_type, position);
                declare(v.name, Type{TypeKind::Subroutine});
                emit(OtherStatementKind::ExternDeclaration);
            },
            [&](const syntax::If& v) {
                expression(v.condition);
                scoped(v.then_body.statements);
                if (v.else_body) scoped(v.else_body->statements);
                emit(OtherStatementKind::If);
            },
            [&](const syntax::For& v) {
                expression(v.iterable);
                // The loop variable gets a scope of its own around the body's scope, so the body
                // may declare the same name again as a shadow without a redeclaration error.
                push_scope();
                declare(v.variable, type(v.variable_type, position));
                scoped(v.body.statements);
                pop_scope();
                emit(OtherStatementKind::For);
            },
            [&](const syntax::While& v) {
                expression(v.condition);
                scoped(v.body.statements);
                emit(OtherStatementKind::While);
            },
            [&](const syntax::Switch& v) {
                expression(v.target);
                for (const auto& item : v.cases) {
                    expressions(item.labels);
                    scoped(item.body);
                }
                emit(OtherStatementKind::Switch);
            },
            [&](const syntax::Break&) { emit(OtherStatementKind::Break); },
            [&](const syntax::Continue&) { emit(OtherStatementKind::Continue); },
            [&](const syntax::End&) { emit(OtherStatementKind::End); },
            [&](const syntax::Return& v) {
                if (v.value) expression(*v.value);
                emit(OtherStatementKind::Return);
            },
            [&](const syntax::Block& v) {
                scoped(v.statements);
                emit(OtherStatementKind::Block);
            },
            [&](const syntax::BoxStatement& v) {
                unsupported("box block", position);
                if (v.duration) expression(*v.duration);
                scoped(v.body);
                emit(OtherStatementKind::Box);
            },
            [&](const syntax::Barrier& v) {
                gate_operands(v.operands);
                emit(OtherStatementKind::Barrier);
            },
            [&](const syntax::Nop& v) {
                gate_operands(v.operands);
                emit(OtherStatementKind::Nop);
            },
            [&](const syntax::Reset& v) {
                gate_operand(v.operand);
                emit(OtherStatementKind::Reset);
            },
            [&](const syntax::MeasureArrow& v) {
                unsupported("statement beginning with measure", position);
                gate_operand(v.operand);
                if (v.target) {
                    resolve(v.target->name.text, v.target->name.position);
                    for (const auto& index : v.target->indexes) index_operator(index);
                }
                emit(OtherStatementKind::Measure);
            },
            [&](const syntax::Delay& v) {
                expression(v.duration);
                gate_operands(v.operands);
                emit(OtherStatementKind::Delay);
            },
            [&](const syntax::GateCall& v) { gate_call(v, sink); },
            [&](const syntax::Calibration& v) {
                calibration(v, position);
                emit(OtherStatementKind::Calibration);
            },
        },
        s.kind);
}

void Analyzer::calibration(const syntax::Calibration& calibration, Position position) {
    // Each calibration form is recorded as unsupported, and its contents are not examined.
    switch (calibration.kind) {
        case syntax::Calibration::Kind::Cal: unsupported("cal block", position); break;
        case syntax::Calibration::Kind::Defcal: unsupported("defcal block", position); break;
        case syntax::Calibration::Kind::DefcalGrammar: unsupported("defcalgrammar statement", position); break;
    }
}

void Analyzer::include(const syntax::Include& include, Position position, std::vector<Stmt>* sink) {
    // stdgates.inc is never read from disk. Its gates are bound into the current scope, and the
    // include still leaves a Stmt.
    if (include.path == "stdgates.inc") {
        bind_standard_gates();
        if (sink) sink->push_back(other(OtherStatementKind::Include));
        return;
    }
    // The depth check comes before the count, so a refused include that is nested too deep does
    // not use up the file budget.
    if (include_depth_ >= kMaxIncludeDepth) {
        unsupported("include nesting deeper than " + std::to_string(kMaxIncludeDepth) + " files", position);
        return;
    }
    // The count grows before the read, so reads that fail also count toward the 256.
    if (++included_files_ > kMaxIncludedFiles) {
        unsupported("more than " + std::to_string(kMaxIncludedFiles) + " included files", position);
        return;
    }
    std::string search_path;
    // The include_path option takes precedence over the QASM3_PATH environment variable; with
    // neither set, the search path is empty.
    if (options_.include_path) {
        search_path = *options_.include_path;
    } else if (const char* env = std::getenv("QASM3_PATH")) {
        search_path = env;
    }
    // The read is limited to what is left of the total; e.g. after 60 MiB of included text, only 4
    // MiB more may be read.
    const auto file = read_include(std::string(include.path), split_search_path(search_path),
                                   kMaxIncludedBytes - included_bytes_);
    if (!file) {
        std::string fault(describe(file.error()));
        // TooLarge reflects the remaining allowance passed above, so the message names the overall
        // bound instead.
        if (file.error() == TextFileFault::TooLarge) {
            fault = "makes the included text longer than " + std::to_string(kMaxIncludedBytes) + " bytes";
        }
        unsupported("include file " + quoted(include.path) + " " + fault, position);
        return;
    }
    // include_depth_ is raised around the nested analysis, so semantic errors there go to
    // include_semantic_errors and the depth limit applies to deeper includes.
    included_bytes_ += file->text.size();
    ++include_depth_;
    analyse_text(file->text, file->path, sink);
    --include_depth_;
}

void Analyzer::quantum_declaration(const syntax::QuantumDeclaration& declaration, std::vector<Stmt>* sink) {
    Type type{TypeKind::Qubit};
    // With a size the type becomes QubitArray; a size that size_designator rejects leaves the
    // array with no dimension.
    if (declaration.size) {
        type.kind = TypeKind::QubitArray;
        if (const auto size = size_designator(declaration.size, "qubit register size", declaration.name.position)) {
            type.dims.push_back(*size);
        }
    }
    SymbolRef name = declare(declaration.name, std::move(type));
    // The ref is kept even when the declaration failed.
    if (sink) sink->push_back(Stmt{QuantumDeclaration{std::move(name)}});
}

void Analyzer::classical_declaration(const syntax::ClassicalDeclaration& declaration) {
    Type declared = type(declaration.type, declaration.name.position);
    declared.is_const = declaration.is_const;
    // The initialiser is analysed before the name is declared, so it sees any outer binding of the
    // same name rather than the new one.
    if (declaration.value) expression(**declaration.value);
    declare(declaration.name, std::move(declared));
}

void Analyzer::gate_definition(const syntax::GateDefinition& gate, std::vector<Stmt>* sink) {
    const auto param_count = static_cast<std::uint32_t>(gate.params ? gate.params->size() : 0);
    // The gate's name is bound in the enclosing scope before the body's scope is pushed, so it
    // stays visible after the definition and calls to it inside the body resolve.
    GateDefinition result{declare(gate.name, gate_type(param_count, static_cast<std::uint32_t>(gate.qubits.size()))),
                          std::nullopt, {}, {}};
    push_scope();
    if (gate.params) {
        result.params.emplace();
        // Parameters are bound as angles and qubit names as qubits, both in one scope, so a
        // parameter and a qubit with the same name give a redeclaration error.
        for (const auto& param : *gate.params) result.params->push_back(declare(param, Type{TypeKind::Angle}));
    }
    for (const auto& qubit : gate.qubits) result.qubits.push_back(declare(qubit, Type{TypeKind::Qubit}));
    // Body statements go into result.body, not into the caller's sink, so gate calls inside keep
    // their analysed form even at top level.
    statements(gate.body, &result.body);
    pop_scope();
    if (sink) sink->push_back(Stmt{std::move(result)});
}

void Analyzer::subroutine_definition(const syntax::SubroutineDefinition& def) {
    // The subroutine name is declared in the enclosing scope before the argument scope is pushed,
    // so the body can call it by name.
    if (def.return_type) type(*def.return_type, def.name.position);
    declare(def.name, Type{TypeKind::Subroutine});
    push_scope();
    for (const auto& argument : def.arguments) declare(argument.name, type(argument.type, argument.name.position));
    statements(def.body, nullptr);
    pop_scope();
}

void Analyzer::check_gate_counts(const syntax::GateCall& call, const SymbolRef& name, Position position) {
    // Unresolved names were already reported by resolve. Example: cx q[0]; checked against {cx, 0,
    // 2} reports that 'cx' takes 2 qubits and got 1.
    if (!name) return;
    const Type& gate = type_of(name);
    // A name bound to anything but a gate ends the check here, with no count errors.
    if (gate.kind != TypeKind::Gate) {
        semantic_error(SemanticErrorKind::NotAGate, quoted(call.name.text) + " is not a gate", position);
        return;
    }
    const auto params = static_cast<std::uint32_t>(call.params ? call.params->size() : 0);
    if (params != gate.gate_params) {
        semantic_error(SemanticErrorKind::ParamCountMismatch,
                       "gate " + quoted(call.name.text) + " takes " + std::to_string(gate.gate_params) +
                           " parameters, got " + std::to_string(params),
                       position);
    }
    const auto qubits = static_cast<std::uint32_t>(call.operands.size());
    if (qubits != gate.gate_qubits) {
        semantic_error(SemanticErrorKind::QubitCountMismatch,
                       "gate " + quoted(call.name.text) + " takes " + std::to_string(gate.gate_qubits) + " qubits, got " +
                           std::to_string(qubits),
                       position);
    }
}

void Analyzer::gate_call(const syntax::GateCall& call, std::vector<Stmt>* sink) {
    GateCall result;
    // gphase has no symbol, so name is left unset and no counts are checked. Its modifiers,
    // parameters and operands are still analysed.
    if (!call.is_gphase) {
        result.name = resolve(call.name.text, call.name.position);
        check_gate_counts(call, result.name, call.name.position);
    }
    for (const auto& modifier : call.modifiers) {
        GateModifier analysed{static_cast<GateModifierKind>(modifier.kind), std::nullopt};
        if (modifier.argument) analysed.argument = expression(*modifier.argument);
        result.modifiers.push_back(std::move(analysed));
    }
    if (call.params) result.params = expressions(*call.params);
    if (call.duration) result.duration = Box<TExpr>(expression(**call.duration));
    result.qubits = gate_operands(call.operands);
    // Without a sink the analysed call is dropped after checking, and gphase is kept only as an
    // OtherStatement.
    if (!sink) return;
    if (call.is_gphase) sink->push_back(other(OtherStatementKind::GPhase));
    else sink->push_back(Stmt{std::move(result)});
}

}  // namespace detail
}  // namespace palvek::qasm3
