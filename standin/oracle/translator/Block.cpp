/*
 * Turns the parsed statements of an anonymous block into a tree of steps holding translated SQL.
 * The compiler walks the statements recursively: simple ones append a step, while IF and FOR
 * compile their bodies into step lists nested inside their own step. SQL text comes from a new
 * Emitter per statement, which is handed the loop variables in scope at that point. Bind names
 * from the whole tree gather in one list, which becomes the block's parameters once the walk is
 * done.
 */
#include "Block.h"

#include "Emitter.h"
#include "Errors.h"

#include <algorithm>

namespace oracle::translator {
namespace {

class BlockCompiler {
public:
    BlockCompiler(std::string_view source, const Catalog& catalog)
        : source_(source), catalog_(catalog) {}

    Block run(const std::vector<BlockStatement>& statements) {
        Block block;
        block.steps = compile(statements);
        // Taken only after compile has visited every statement; the move empties the collected
        // names, so a compiler object serves one run.
        block.parameters = std::move(parameters_);
        return block;
    }

private:
    std::vector<BlockStep> compile(const std::vector<BlockStatement>& statements) {
        std::vector<BlockStep> steps;
        for (const BlockStatement& statement : statements) {
            add(statement, steps);
        }
        return steps;
    }

    // Each statement keeps its full key list, because ?i is looked up by position there. The
    // block's list takes a bind name once, in order of first use, and skips loop fields, which the
    // loop's rows supply.
    BlockSql record(EmittedSql emitted) {
        for (const std::string& key : emitted.parameters) {
            if (!parseLoopFieldKey(key) &&
                std::find(parameters_.begin(), parameters_.end(), key) == parameters_.end()) {
                parameters_.push_back(key);
            }
        }
        return BlockSql{std::move(emitted.sql), std::move(emitted.parameters)};
    }

    void add(const BlockStatement& statement, std::vector<BlockStep>& steps) {
        BlockStep step;
        switch (statement.kind) {
        case BlockStatement::Kind::Null:
            return;
        case BlockStatement::Kind::Block:
            // A nested block leaves no step of its own: its statements join the enclosing list in
            // order.
            for (const BlockStatement& inner : statement.body) {
                add(inner, steps);
            }
            return;
        case BlockStatement::Kind::Sql: {
            Emitter emitter(source_, catalog_, loopVariables_);
            step.kind = BlockStep::Kind::Dml;
            step.sql = record(emitter.statement(*statement.sql));
            break;
        }
        case BlockStatement::Kind::Call: {
            Emitter emitter(source_, catalog_, loopVariables_);
            step.kind = BlockStep::Kind::Call;
            step.sql = record(emitter.routineCall(*statement.call));
            break;
        }
        case BlockStatement::Kind::Commit:
            step.kind = BlockStep::Kind::Commit;
            break;
        case BlockStatement::Kind::Rollback:
            step.kind = BlockStep::Kind::Rollback;
            break;
        case BlockStatement::Kind::If:
            step.kind = BlockStep::Kind::If;
            for (const IfBranch& branch : statement.branches) {
                step.conditions.push_back(branch.condition);
                step.branches.push_back(compile(branch.body));
            }
            // Without an ELSE this is an empty list, so no separate flag is carried into the step.
            step.body = compile(statement.body);
            break;
        case BlockStatement::Kind::For: {
            step.kind = BlockStep::Kind::For;
            Emitter emitter(source_, catalog_, loopVariables_);
            // The query is emitted before its own variable is registered, so it can refer to outer
            // loops' variables but not to its own.
            step.sql = record(emitter.query(*statement.loopQuery));
            step.loop = loopCount_++;
            // Loop numbers index the rows PreparedBlock keeps; the variable's position in
            // loopVariables_ must therefore be its loop number.
            loopVariables_.resize(step.loop + 1);
            loopVariables_[step.loop] = statement.loopVariable;
            step.body = compile(statement.body);
            // The slot is emptied, not removed, since numbers are never reused: of two loops in
            // sequence, the second gets 1 while slot 0 stays blank.
            loopVariables_[step.loop].clear(); // out of scope after END LOOP
            break;
        }
        }
        steps.push_back(std::move(step));
    }

    std::string_view source_;
    const Catalog& catalog_;
    std::vector<std::string> loopVariables_;
    std::vector<std::string> parameters_;
    std::size_t loopCount_ = 0;
};

} // namespace

Block compileBlock(const std::vector<BlockStatement>& statements, std::string_view source,
                   const Catalog& catalog) {
    return BlockCompiler(source, catalog).run(statements);
}

} // namespace oracle::translator
