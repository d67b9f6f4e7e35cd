/*
 * Turns the text of one SQL statement or anonymous block into the tree that the rest of the
 * translator works on, by recursive descent over a token list made up front. Statement methods
 * call query and expression methods, which descend through one method per precedence level and
 * build nodes on the way back. All of them share a cursor into the tokens, the end offset of the
 * last token consumed and a nesting counter. Constructs outside the subset are refused where they
 * are met, by an exception that abandons the whole parse.
 */
#include "Parser.h"

#include "Errors.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace oracle::translator {
namespace {

// Words that end an expression or a FROM entry, so they are never taken as an alias.
constexpr std::array<std::string_view, 52> kReserved = {
    "FROM",   "WHERE",   "GROUP",     "HAVING", "ORDER",     "UNION",   "MINUS",  "INTERSECT",
    "EXCEPT", "CONNECT", "START",     "INTO",   "AND",       "OR",      "ON",     "JOIN",
    "INNER",  "LEFT",    "RIGHT",     "FULL",   "CROSS",     "NATURAL", "USING",  "WHEN",
    "THEN",   "ELSE",    "END",       "FOR",    "LOOP",      "SET",     "VALUES", "WITH",
    "IS",     "NOT",     "IN",        "LIKE",   "BETWEEN",   "ASC",     "DESC",   "NULLS",
    "BY",     "AS",      "FETCH",     "OFFSET", "RETURNING", "OUTER",   "SELECT", "MODEL",
    "PIVOT",  "UNPIVOT", "PARTITION", "WINDOW"};

// The list is compared in upper case with the token's text. A quoted identifier is not reserved
// whatever it spells, so "ORDER" in double quotes can still be an alias.
bool isReserved(const Token& token) {
    if (token.kind != TokenKind::Identifier) {
        return false;
    }
    for (std::string_view word : kReserved) {
        if (token.text == word) {
            return true;
        }
    }
    return false;
}

// Gives a token as an error message shows it, with the quotes or colon that its text does not
// carry. The end of the input has no text worth showing and gets a phrase instead.
std::string describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::End:
        return "fim do comando";
    case TokenKind::String:
        return "'" + token.text + "'";
    case TokenKind::Parameter:
        return ":" + token.text;
    case TokenKind::QuotedIdentifier:
        return "\"" + token.text + "\"";
    default:
        return token.text;
    }
}

// A method is entered with the cursor on the first token of its construct and leaves it on the
// first token after. Lookahead uses current() and peek(), which consume nothing, so a method can
// test for a construct and still leave it to another. There is no backtracking: once advance() has
// moved on, the choice is final. One object parses one statement.
class Parser {
public:
    // The token list is complete before parsing starts and is not changed afterwards. Methods
    // therefore keep references to tokens and use them after advancing.
    explicit Parser(std::string_view source) : tokens_(tokenize(source)) {}

    // The semicolon is optional here, at most one is taken, and then the input must be at its end.
    // "COMMIT; COMMIT" is refused at the second word rather than half executed.
    Statement statement() {
        Statement result = topStatement();
        if (current().isSymbol(";")) {
            advance();
        }
        if (current().kind != TokenKind::End) {
            syntaxError("texto inesperado após o fim do comando: " + describe(current()),
                        current().position);
        }
        return result;
    }

private:
    // ----- nesting limit -----
    // Every level of nesting (a parenthesis, a function argument, a unary sign, a NOT, a block
    // inside a block) makes the tree one level deeper, and the emitter and the block runner walk
    // it recursively: a statement deeper than this is refused, so that no input can exhaust the
    // stack of the process that translates it (the ERP's own, for the host's lookup entry
    // point). The operands of a chain of one precedence (a OR b OR c ..., a + b - c ...) are one
    // node's list, not a level each. The emitter measures the nesting of the SQL it writes on
    // its own (see Emitter::Nesting).
    static constexpr int kMaxDepth = 200;

    // The 200th level still passes and the 201st throws. In a select item a number inside 199
    // parentheses fits, since the number itself takes a level as an operand; with 200 parentheses
    // it is refused.
    void deeper(const Token& at) {
        if (++depth_ > kMaxDepth) {
            tooComplex(kMaxDepth, at.isSymbol("(") ? "parênteses" : describe(at), at.position);
        }
    }

    // One level of nesting, entered at a token, for as long as it lives.
    class Level {
    public:
        // If deeper() throws, this object was never constructed and its destructor does not run,
        // so depth_ stays one too high. Nothing in the parser catches the exception, so the
        // counter is not used again.
        Level(Parser& parser, const Token& at) : parser_(parser) { parser_.deeper(at); }
        ~Level() { --parser_.depth_; }
        // A copy would lower depth_ a second time when destroyed.
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        Parser& parser_;
    };

    // ----- token access -----
    const Token& current() const { return tokens_[index_]; }
    // Past the end this yields the last token, so callers may look several tokens ahead without
    // checking the length.
    const Token& peek(std::size_t ahead = 1) const {
        const std::size_t at = index_ + ahead;
        return at < tokens_.size() ? tokens_[at] : tokens_.back();
    }
    // The cursor stops on the last token instead of running past it, so current() stays valid
    // however often this is called. The returned reference is the token that was consumed, not the
    // new current one.
    const Token& advance() {
        const Token& token = tokens_[index_];
        if (index_ + 1 < tokens_.size()) {
            ++index_;
        }
        // finish() reads this as the end of a node, so every token must be consumed through this
        // method.
        lastEnd_ = token.end;
        return token;
    }
    // The accept methods consume a token only on a match and report it, which suits optional words
    // and loops over commas. The expect methods are built on them and throw instead of returning
    // false.
    bool acceptWord(std::string_view word) {
        if (current().isWord(word)) {
            advance();
            return true;
        }
        return false;
    }
    bool acceptSymbol(std::string_view symbol) {
        if (current().isSymbol(symbol)) {
            advance();
            return true;
        }
        return false;
    }
    void expectWord(std::string_view word) {
        if (!acceptWord(word)) {
            syntaxError("esperado " + std::string(word) + ", encontrado " + describe(current()),
                        current().position);
        }
    }
    void expectSymbol(std::string_view symbol) {
        if (!acceptSymbol(symbol)) {
            syntaxError("esperado '" + std::string(symbol) + "', encontrado " + describe(current()),
                        current().position);
        }
    }
    // Returns the name together with whether it was quoted. The list of reserved words is not
    // consulted here; what names the missing thing in the error message.
    Ident identifier(std::string_view what) {
        const Token& token = current();
        if (token.kind == TokenKind::Identifier) {
            advance();
            return Ident{token.text, false};
        }
        if (token.kind == TokenKind::QuotedIdentifier) {
            advance();
            return Ident{token.text, true};
        }
        syntaxError("esperado " + std::string(what) + ", encontrado " + describe(token),
                    token.position);
    }
    bool atIdentifier() const {
        return current().kind == TokenKind::Identifier ||
               current().kind == TokenKind::QuotedIdentifier;
    }
    // An alias: a quoted identifier, or an unquoted one that is not a clause word.
    std::optional<Ident> optionalAlias(bool allowAs) {
        // After AS the next identifier is the alias without a look at the reserved words. Callers
        // pass false for the target table of INSERT, UPDATE and DELETE, where AS is not accepted
        // before an alias.
        if (allowAs && acceptWord("AS")) {
            return identifier("apelido");
        }
        // The reserved list is what ends a FROM entry: in "FROM a LEFT JOIN b" the word LEFT stays
        // unread for the join loop instead of naming table a.
        if (current().kind == TokenKind::QuotedIdentifier ||
            (current().kind == TokenKind::Identifier && !isReserved(current()))) {
            return identifier("apelido");
        }
        return std::nullopt;
    }

    // ----- statements -----
    Statement topStatement() {
        // The first token alone picks the kind of statement, except for SET, which needs ROLE
        // after it. A final semicolon is left unread, because statement() and blockStatement()
        // treat it differently.
        const Token& first = current();
        Statement result;
        result.position = first.position;
        if (first.isWord("SELECT") || first.isSymbol("(")) {
            result.type = StatementType::Select;
            result.query = query();
        } else if (first.isWord("INSERT")) {
            result.type = StatementType::Insert;
            result.insert = insert();
        } else if (first.isWord("UPDATE")) {
            result.type = StatementType::Update;
            result.update = update();
        } else if (first.isWord("DELETE")) {
            result.type = StatementType::Delete;
            result.remove = remove();
        } else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
            result.type = first.isWord("COMMIT") ? StatementType::Commit : StatementType::Rollback;
            advance();
            acceptWord("WORK");
            // These words follow COMMIT or ROLLBACK in forms such as ROLLBACK TO a savepoint,
            // which must not be taken for a plain rollback of everything.
            if (current().isWord("TO") || current().isWord("FORCE") ||
                current().isWord("COMMENT")) {
                unsupported(first.text + " " + current().text, current().position);
            }
        } else if (first.isWord("SET") && peek().isWord("ROLE")) {
            advance();
            advance();
            result.type = StatementType::SetRole;
            const Token& role = current();
            result.role = identifier("papel").name;
            // The role name is already consumed, so a comma at this point means a list of roles.
            if (role.isWord("ALL") || role.isWord("NONE") || current().isSymbol(",")) {
                unsupported("SET ROLE " + role.text, role.position);
            }
            if (acceptWord("IDENTIFIED")) {
                expectWord("BY");
                const Token& password = current();
                // A quoted password takes the other branch and uses the token's own text. Anything
                // that is not an identifier, such as a string literal, is a syntax error there.
                if (password.kind == TokenKind::Identifier) {
                    // Unquoted, the password keeps the case it was written in.
                    result.password = std::string(source(password));
                    advance();
                } else {
                    result.password = identifier("senha").name;
                }
            }
        } else if (first.isWord("BEGIN")) {
            result.type = StatementType::Block;
            result.block = blockBody();
        } else if (first.kind == TokenKind::Identifier) {
            unsupported(first.text, first.position);
        } else {
            // An unknown word may be a real command outside the subset and is reported as
            // unsupported; a number or symbol cannot start a command at all.
            syntaxError("comando inesperado: " + describe(first), first.position);
        }
        return result;
    }

    // Token offsets count from the start of the statement text, so this works only after
    // setSource() has stored that same text.
    std::string_view source(const Token& token) const {
        return std::string_view(sourceText_).substr(token.begin, token.end - token.begin);
    }

    // Reads [schema.]name without an alias, which each caller adds. Only after a dot is it known
    // that the first name was the schema, so it is held until then.
    TableRef dmlTable() {
        TableRef table;
        table.position = current().position;
        Ident first = identifier("tabela");
        if (acceptSymbol(".")) {
            table.schema = std::move(first);
            table.name = identifier("tabela");
        } else {
            table.name = std::move(first);
        }
        if (current().isSymbol("@")) {
            unsupported("database link", current().position);
        }
        return table;
    }

    // Exactly one of values and query is filled. The column list stays empty when the statement
    // has none.
    std::unique_ptr<InsertStatement> insert() {
        advance(); // INSERT
        if (current().isWord("ALL") || current().isWord("FIRST")) {
            unsupported("INSERT " + current().text, current().position);
        }
        expectWord("INTO");
        auto result = std::make_unique<InsertStatement>();
        result->table = dmlTable();
        result->table.alias = optionalAlias(false);
        // A parenthesis after the table opens either a column list or a query. One more token
        // decides: "INSERT INTO t (SELECT ..." skips the list, and the branch below hands the
        // parenthesis to query().
        if (current().isSymbol("(") && !peek().isWord("SELECT")) {
            advance();
            do {
                result->columns.push_back(columnName());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do {
                result->values.push_back(expression());
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else if (current().isWord("SELECT") || current().isSymbol("(")) {
            result->query = query();
        } else {
            syntaxError("esperado VALUES ou SELECT, encontrado " + describe(current()),
                        current().position);
        }
        rejectReturning();
        return result;
    }

    // A column of an INSERT list or SET clause; a qualifier (alias.column) is dropped.
    Ident columnName() {
        // Each dot replaces the name read so far, so both t.a and s.t.a end as a.
        Ident name = identifier("coluna");
        while (acceptSymbol(".")) {
            name = identifier("coluna");
        }
        return name;
    }

    // Called once the statement's own clauses are read, so that these trailing clauses get a
    // message of their own instead of a complaint about unexpected text.
    void rejectReturning() {
        if (current().isWord("RETURNING") || current().isWord("RETURN") ||
            current().isWord("LOG")) {
            unsupported(current().text, current().position);
        }
    }

    // A missing WHERE leaves where null, which stands for every row. The assignments keep their
    // written order.
    std::unique_ptr<UpdateStatement> update() {
        advance(); // UPDATE
        auto result = std::make_unique<UpdateStatement>();
        result->table = dmlTable();
        result->table.alias = optionalAlias(false);
        expectWord("SET");
        do {
            // Only the form column = value is read, so a parenthesized column list is refused
            // before anything is consumed.
            if (current().isSymbol("(")) {
                unsupported("SET (colunas) = (subconsulta)", current().position);
            }
            Assignment assignment;
            // Taken before the column name is read, so that it points at the assignment and not at
            // its value.
            assignment.position = current().position;
            assignment.column = columnName();
            expectSymbol("=");
            assignment.value = expression();
            result->assignments.push_back(std::move(assignment));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE")) {
            rejectCurrentOf();
            result->where = condition();
        }
        rejectReturning();
        return result;
    }

    // Both words are tested, so a column that happens to be called CURRENT can still start a
    // condition.
    void rejectCurrentOf() {
        if (current().isWord("CURRENT") && peek().isWord("OF")) {
            unsupported("WHERE CURRENT OF", current().position);
        }
    }

    std::unique_ptr<DeleteStatement> remove() {
        advance(); // DELETE
        // FROM is optional in Oracle's DELETE.
        acceptWord("FROM");
        auto result = std::make_unique<DeleteStatement>();
        result->table = dmlTable();
        result->table.alias = optionalAlias(false);
        if (acceptWord("WHERE")) {
            rejectCurrentOf();
            result->where = condition();
        }
        rejectReturning();
        return result;
    }

    // ----- queries -----
    QueryPtr query() {
        // Reads one or more terms joined by set operators, then the ORDER BY that applies to the
        // whole. The operators are taken from left to right with equal precedence, INTERSECT
        // included, and operators[i] stands between arms[i] and arms[i + 1]. Another grouping
        // needs parentheses, which make an arm a query of its own.
        if (current().isWord("WITH")) {
            unsupported("WITH", current().position);
        }
        auto result = std::make_unique<Query>();
        result->position = current().position;
        QueryPtr first = queryTerm();
        std::vector<QueryPtr> arms;
        arms.push_back(std::move(first));
        for (;;) {
            std::string op;
            if (current().isWord("UNION")) {
                advance();
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            } else if (current().isWord("MINUS") || current().isWord("EXCEPT")) {
                // EXCEPT and MINUS mean the same and are stored under one name, so later code has
                // one spelling to handle.
                advance();
                op = "MINUS";
            } else if (current().isWord("INTERSECT")) {
                advance();
                op = "INTERSECT";
            } else {
                break;
            }
            result->operators.push_back(op);
            arms.push_back(queryTerm());
        }
        // A single term needs no list of arms. A plain SELECT core is moved up into this query, so
        // an ORDER BY after it lands beside the core. A parenthesized term that has its own ORDER
        // BY or set operators is taken over whole, so that neither is lost.
        if (arms.size() == 1 && arms.front()->core && arms.front()->orderBy.empty()) {
            result->core = std::move(arms.front()->core);
        } else if (arms.size() == 1) {
            result = std::move(arms.front());
        } else {
            result->arms = std::move(arms);
        }
        if (current().isWord("ORDER")) {
            // Arises for "(SELECT ... ORDER BY a) ORDER BY b", where the inner query was taken
            // over whole. Without the test the second list would overwrite the first.
            if (!result->orderBy.empty()) {
                syntaxError("ORDER BY repetido", current().position);
            }
            advance();
            if (current().isWord("SIBLINGS")) {
                unsupported("ORDER SIBLINGS BY", current().position);
            }
            expectWord("BY");
            result->orderBy = orderList();
        }
        if (current().isWord("FOR") && peek().isWord("UPDATE")) {
            unsupported("FOR UPDATE", current().position);
        }
        if (current().isWord("FETCH") || current().isWord("OFFSET")) {
            // Row limits change the result, so they are refused instead of being left out.
            unsupported(current().text, current().position);
        }
        return result;
    }

    // A parenthesized term goes back through query() and may hold set operators and an ORDER BY.
    // The parentheses leave no node of their own; the nesting of the Query objects records them.
    QueryPtr queryTerm() {
        if (current().isSymbol("(")) {
            advance();
            QueryPtr inner = query();
            expectSymbol(")");
            return inner;
        }
        auto result = std::make_unique<Query>();
        result->position = current().position;
        result->core = selectCore();
        return result;
    }

    // Reads the clauses in their fixed written order, so one that comes too early is left unread
    // and reported by the caller as unexpected. Clauses that are absent leave where and having
    // null and groupBy empty.
    std::unique_ptr<SelectCore> selectCore() {
        auto core = std::make_unique<SelectCore>();
        core->position = current().position;
        expectWord("SELECT");
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
            core->distinct = true;
        } else {
            // ALL is the default and is dropped without a trace in the tree.
            acceptWord("ALL");
        }
        do {
            core->items.push_back(selectItem());
        } while (acceptSymbol(","));
        if (current().isWord("INTO")) {
            unsupported("SELECT INTO", current().position);
        }
        expectWord("FROM");
        do {
            // Each comma starts a new FromItem, while the tables of explicit joins stay inside the
            // item they began in.
            core->from.push_back(fromItem());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE")) {
            core->where = condition();
        }
        if (current().isWord("CONNECT") || current().isWord("START")) {
            unsupported(current().isWord("CONNECT") ? "CONNECT BY" : "START WITH",
                        current().position);
        }
        if (acceptWord("GROUP")) {
            expectWord("BY");
            if (current().isWord("ROLLUP") || current().isWord("CUBE") ||
                current().isWord("GROUPING")) {
                unsupported("GROUP BY " + current().text, current().position);
            }
            do {
                core->groupBy.push_back(expression());
            } while (acceptSymbol(","));
        }
        if (acceptWord("HAVING")) {
            core->having = condition();
        }
        return core;
    }

    SelectItem selectItem() {
        SelectItem item;
        item.expr = expression();
        // A star stands for many columns and takes no alias, so a word after it is left for the
        // next clause.
        if (item.expr->kind != ExprKind::Star) {
            item.alias = optionalAlias(true);
        }
        return item;
    }

    // Reads a table or a parenthesized query with its optional alias. Exactly one of subquery and
    // name is filled, and a query without an alias is accepted.
    TableRef tableReference() {
        TableRef table;
        table.position = current().position;
        if (current().isSymbol("(")) {
            advance();
            table.subquery = query();
            expectSymbol(")");
        } else {
            if (current().isWord("TABLE") || current().isWord("LATERAL") ||
                current().isWord("ONLY")) {
                unsupported(current().text, current().position);
            }
            Ident first = identifier("tabela");
            if (acceptSymbol(".")) {
                table.schema = std::move(first);
                table.name = identifier("tabela");
            } else {
                table.name = std::move(first);
            }
            // Must come before the alias is read: SAMPLE is not among the reserved words and would
            // otherwise become the table's alias.
            if (current().isWord("PARTITION") || current().isWord("SAMPLE")) {
                unsupported(current().text, current().position);
            }
        }
        table.alias = optionalAlias(true);
        return table;
    }

    // Reads one comma-separated entry of FROM: a table followed by any number of joins. The joins
    // form a flat list in written order, each applying to everything before it in the entry, so "a
    // JOIN b ON ... LEFT JOIN c ON ..." gives table a and two joins.
    FromItem fromItem() {
        FromItem item;
        item.table = tableReference();
        for (;;) {
            const Token& token = current();
            JoinClause join;
            if (token.isWord("JOIN") || token.isWord("INNER")) {
                if (acceptWord("INNER")) {
                    expectWord("JOIN");
                } else {
                    advance();
                }
                join.type = JoinType::Inner;
            } else if (token.isWord("LEFT")) {
                advance();
                acceptWord("OUTER");
                expectWord("JOIN");
                join.type = JoinType::Left;
            } else if (token.isWord("CROSS")) {
                advance();
                expectWord("JOIN");
                join.type = JoinType::Cross;
            } else if (token.isWord("RIGHT") || token.isWord("FULL") || token.isWord("NATURAL")) {
                unsupported(token.text + " JOIN", token.position);
            } else {
                // A word that starts no join ends the entry and stays unread for the comma loop or
                // the next clause.
                return item;
            }
            join.table = tableReference();
            // A CROSS JOIN has no condition, so its on stays null; the other two kinds must have
            // one.
            if (join.type != JoinType::Cross) {
                if (current().isWord("USING")) {
                    unsupported("JOIN ... USING", current().position);
                }
                expectWord("ON");
                join.on = condition();
            }
            item.joins.push_back(std::move(join));
        }
    }

    // Shared by the ORDER BY of queries and of windows. Without NULLS the item's nulls field keeps
    // its initial value, so code that reads it can tell an unstated order from a written one.
    std::vector<OrderItem> orderList() {
        std::vector<OrderItem> items;
        do {
            OrderItem item;
            item.expr = expression();
            if (acceptWord("DESC")) {
                item.descending = true;
            } else {
                // ASC is the default, so it is consumed and not recorded.
                acceptWord("ASC");
            }
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST")) {
                    item.nulls = NullsOrder::First;
                } else {
                    expectWord("LAST");
                    item.nulls = NullsOrder::Last;
                }
            }
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        return items;
    }

    // ----- expressions -----
    ExprPtr make(ExprKind kind, const Token& at) {
        // Starts a node at a token that belongs to it. Call it before consuming that token or from
        // a kept reference, then pass the node to finish() once its last token is consumed.
        auto expr = std::make_unique<Expr>();
        expr->kind = kind;
        expr->position = at.position;
        expr->begin = at.begin;
        return expr;
    }
    // The end is that of the last consumed token. Tokens that were only looked at do not count, so
    // the range stops before the operator or comma that ended the node.
    ExprPtr finish(ExprPtr expr) {
        expr->end = lastEnd_;
        return expr;
    }
    // Joins exactly two operands, as a comparison needs. The operator is stored in both text and
    // operators, so the node has the same shape as one from chain().
    ExprPtr binary(std::string op, ExprPtr left, ExprPtr right) {
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Binary;
        expr->position = left->position;
        expr->begin = left->begin;
        expr->text = op;
        expr->operators.push_back(std::move(op));
        expr->args.push_back(std::move(left));
        expr->args.push_back(std::move(right));
        return finish(std::move(expr));
    }

    // operand (op operand)*: one Binary node whose operands and operators are lists, folded to
    // the left when evaluated. isOperator tells the chain's operators (the current token).
    template <typename IsOperator>
    ExprPtr chain(ExprPtr (Parser::*operand)(), IsOperator isOperator) {
        // A lone operand is returned as it is, so "a" passes through every precedence level
        // without gaining a wrapper node at each.
        ExprPtr first = (this->*operand)();
        if (!isOperator(current())) {
            return first;
        }
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Binary;
        expr->position = first->position;
        expr->begin = first->begin;
        expr->args.push_back(std::move(first));
        while (isOperator(current())) {
            // advance() returns the operator just consumed, and the operand after it is parsed
            // next. The node always holds one operand more than operators.
            expr->operators.push_back(advance().text);
            expr->args.push_back((this->*operand)());
        }
        const auto& operators = expr->operators;
        // text names the operator only when all of them agree. "a + b + c" has text +, while "a +
        // b - c" leaves text empty and must be read from operators, which holds + and -. OR and
        // AND chains have a single operator, so their text can be relied on.
        const bool uniform = std::all_of(operators.begin(), operators.end(),
                                         [&](const std::string& op) { return op == operators[0]; });
        expr->text = uniform ? operators[0] : std::string();
        return finish(std::move(expr));
    }

    // A condition may hold comparisons and AND, OR and NOT; expression() below stops short of
    // them. Choosing between the two decides what a clause accepts.
    ExprPtr condition() { return orCondition(); }

    ExprPtr orCondition() {
        return chain(&Parser::andCondition, [](const Token& token) { return token.isWord("OR"); });
    }

    ExprPtr andCondition() {
        return chain(&Parser::notCondition, [](const Token& token) { return token.isWord("AND"); });
    }

    // NOT binds tighter than AND and looser than a comparison: "NOT a = 1 AND b = 2" negates only
    // a = 1. The recursion lets NOT repeat, and each one costs a level.
    ExprPtr notCondition() {
        if (current().isWord("NOT")) {
            const Token& at = current();
            const Level level(*this, at);
            auto expr = make(ExprKind::Unary, at);
            advance();
            expr->text = "NOT";
            expr->args.push_back(notCondition());
            return finish(std::move(expr));
        }
        return predicate();
    }

    // Reads one value and, if a test follows, wraps it in the node of that test with the value as
    // first argument. Without a test the value itself is returned, so this method does not insist
    // on a truth value. Nodes built here start where the left operand starts, not at the operator.
    ExprPtr predicate() {
        ExprPtr left = additive();
        const Token& token = current();
        bool negated = false;
        // NOT is consumed only when one of the three tests follows, since once taken it could not
        // be put back.
        if (token.isWord("NOT") &&
            (peek().isWord("LIKE") || peek().isWord("BETWEEN") || peek().isWord("IN"))) {
            advance();
            negated = true;
        }
        const Token& op = current();
        if (op.isWord("LIKE")) {
            advance();
            auto expr = std::make_unique<Expr>();
            expr->kind = ExprKind::Like;
            expr->position = left->position;
            expr->begin = left->begin;
            expr->negated = negated;
            expr->args.push_back(std::move(left));
            expr->args.push_back(additive());
            if (acceptWord("ESCAPE")) {
                // A third argument is present only when ESCAPE was written.
                expr->args.push_back(additive());
            }
            return finish(std::move(expr));
        }
        if (op.isWord("BETWEEN")) {
            advance();
            auto expr = std::make_unique<Expr>();
            expr->kind = ExprKind::Between;
            expr->position = left->position;
            expr->begin = left->begin;
            expr->negated = negated;
            expr->args.push_back(std::move(left));
            // The bounds are read without conditions, so the AND between them is still there for
            // expectWord. In "x BETWEEN 1 AND 5 AND y = 2" the first AND is used here and the
            // second is left to andCondition().
            expr->args.push_back(additive());
            expectWord("AND");
            expr->args.push_back(additive());
            return finish(std::move(expr));
        }
        if (op.isWord("IN")) {
            advance();
            auto expr = std::make_unique<Expr>();
            expr->position = left->position;
            expr->begin = left->begin;
            expr->negated = negated;
            expr->args.push_back(std::move(left));
            expectSymbol("(");
            // The kind is known only after the parenthesis. With a query, args holds just the
            // tested value; with a list, args[0] is the tested value and the elements follow, so
            // "x IN (1, 2)" has three arguments. An empty list fails when its first element is
            // read.
            if (current().isWord("SELECT") || current().isWord("WITH")) {
                expr->kind = ExprKind::InQuery;
                expr->query = query();
            } else {
                expr->kind = ExprKind::InList;
                do {
                    expr->args.push_back(additive());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            return finish(std::move(expr));
        }
        if (op.isWord("IS")) {
            advance();
            auto expr = std::make_unique<Expr>();
            expr->kind = ExprKind::IsNull;
            expr->position = left->position;
            expr->begin = left->begin;
            expr->negated = acceptWord("NOT");
            if (!current().isWord("NULL")) {
                unsupported("IS " + describe(current()), current().position);
            }
            advance();
            expr->args.push_back(std::move(left));
            return finish(std::move(expr));
        }
        static constexpr std::string_view comparisons[] = {"=", "<>", "<", "<=", ">", ">="};
        for (std::string_view comparison : comparisons) {
            // A comparison does not chain: in "a = b = c" the second sign is left unread, and the
            // caller reports it.
            if (op.isSymbol(comparison)) {
                advance();
                if (current().isWord("ANY") || current().isWord("ALL") ||
                    current().isWord("SOME")) {
                    unsupported(std::string(comparison) + " " + current().text, current().position);
                }
                return binary(std::string(comparison), std::move(left), additive());
            }
        }
        if (op.isWord("MEMBER") || op.isWord("SUBMULTISET") || op.isWord("REGEXP_LIKE")) {
            unsupported(op.text, op.position);
        }
        // Reached when no test follows, as for an argument like f(a), where conditions and plain
        // values are read by the same method.
        return left;
    }

    // +, - and || share one precedence, as in Oracle.
    ExprPtr additive() {
        return chain(&Parser::multiplicative, [](const Token& token) {
            return token.isSymbol("+") || token.isSymbol("-") || token.isSymbol("||");
        });
    }

    ExprPtr multiplicative() {
        return chain(&Parser::unary,
                     [](const Token& token) { return token.isSymbol("*") || token.isSymbol("/"); });
    }

    // Takes a level for every operand, signed or not, and gives it back on return. Operands side
    // by side therefore do not add up, but operands inside each other do: "((1))" holds three
    // levels at its deepest. Parentheses and function arguments are counted by this one Level,
    // since they are reached through here.
    ExprPtr unary() {
        const Token& op = current();
        const Level level(*this, op);
        if (op.isSymbol("-") || op.isSymbol("+")) {
            auto expr = make(ExprKind::Unary, op);
            advance();
            // op still refers to the sign after the advance, because the token list does not
            // change.
            expr->text = op.text;
            expr->args.push_back(unary());
            return finish(std::move(expr));
        }
        if (op.isWord("PRIOR") || op.isWord("CONNECT_BY_ROOT")) {
            unsupported(op.text, op.position);
        }
        return primary();
    }

    // Reads the smallest unit of an expression by the kind of its first token. Literals and
    // parameters keep the token's text unconverted, which leaves number formats and string values
    // to later code.
    ExprPtr primary() {
        const Token& token = current();
        switch (token.kind) {
        case TokenKind::Number: {
            auto expr = make(ExprKind::Number, token);
            expr->text = token.text;
            advance();
            return finish(std::move(expr));
        }
        case TokenKind::String: {
            auto expr = make(ExprKind::String, token);
            expr->text = token.text;
            advance();
            return finish(std::move(expr));
        }
        case TokenKind::Parameter: {
            auto expr = make(ExprKind::Parameter, token);
            expr->text = token.text;
            advance();
            return finish(std::move(expr));
        }
        case TokenKind::Symbol:
            if (token.isSymbol("(")) {
                return parenthesized();
            }
            // A star here stands where an operand is expected, as in "SELECT *". A star after an
            // operand never gets this far, because multiplicative() takes it as the sign of a
            // product.
            if (token.isSymbol("*")) {
                auto expr = make(ExprKind::Star, token);
                advance();
                return finish(std::move(expr));
            }
            // The call does not return, so control cannot fall into the next case.
            syntaxError("expressão esperada, encontrado " + describe(token), token.position);
        case TokenKind::End:
            syntaxError("expressão esperada, encontrado fim do comando", token.position);
        case TokenKind::Identifier:
            return wordExpression();
        case TokenKind::QuotedIdentifier:
            return nameExpression();
        }
        syntaxError("expressão esperada", token.position);
    }

    // A query in parentheses becomes a ScalarQuery node. Any other content is returned as its own
    // node without a wrapper, since the shape of the tree already records the grouping. The
    // content is read as a condition, so comparisons and AND or OR are accepted here.
    ExprPtr parenthesized() {
        const Token& open = current();
        advance();
        if (current().isWord("SELECT") || current().isWord("WITH")) {
            auto expr = make(ExprKind::ScalarQuery, open);
            expr->query = query();
            expectSymbol(")");
            return finish(std::move(expr));
        }
        ExprPtr inner = condition();
        if (current().isSymbol(",")) {
            unsupported("lista de expressões entre parênteses", current().position);
        }
        expectSymbol(")");
        // Keep the parentheses in the source range used for column names.
        inner->begin = open.begin;
        inner->end = lastEnd_;
        return inner;
    }

    // Sorts out the words that start special syntax. Except for NULL, CASE and MULTISET, a word
    // counts as special only when the next token fits, so a column named DATE or TRIM still
    // reaches nameExpression().
    ExprPtr wordExpression() {
        const Token& token = current();
        const std::string& word = token.text;
        if (word == "NULL") {
            auto expr = make(ExprKind::Null, token);
            advance();
            return finish(std::move(expr));
        }
        if (word == "CASE") {
            return caseExpression();
        }
        if (word == "EXISTS" && peek().isSymbol("(")) {
            auto expr = make(ExprKind::Exists, token);
            advance();
            expectSymbol("(");
            expr->query = query();
            expectSymbol(")");
            return finish(std::move(expr));
        }
        if (word == "CAST" && peek().isSymbol("(")) {
            return castExpression();
        }
        if (word == "INTERVAL" && peek().kind == TokenKind::String) {
            return intervalExpression();
        }
        if (word == "DATE" && peek().kind == TokenKind::String) {
            auto expr = make(ExprKind::DateLiteral, token);
            advance();
            // The node keeps the literal's text as written; whether it is a valid date is not
            // checked here.
            expr->text = current().text;
            advance();
            return finish(std::move(expr));
        }
        if ((word == "TIMESTAMP" && peek().kind == TokenKind::String) ||
            (word == "CURSOR" && peek().isSymbol("(")) || word == "MULTISET") {
            unsupported(word, token.position);
        }
        if (word == "TRIM" && peek().isSymbol("(")) {
            return trimExpression();
        }
        if (word == "EXTRACT" && peek().isSymbol("(")) {
            unsupported("EXTRACT", token.position);
        }
        return nameExpression();
    }

    // name[.name[.name]] with an optional argument list, OVER clause or (+) mark.
    ExprPtr nameExpression() {
        // Starts as a Name and changes its kind once the tokens after it show a star or an
        // argument list. A qualified star keeps its qualifier in parts, while the bare star from
        // primary() has none.
        const Token& first = current();
        auto expr = make(ExprKind::Name, first);
        expr->parts.push_back(identifier("nome"));
        while (current().isSymbol(".")) {
            advance();
            if (current().isSymbol("*")) {
                advance();
                expr->kind = ExprKind::Star;
                return finish(std::move(expr));
            }
            expr->parts.push_back(identifier("nome"));
        }
        if (current().isSymbol("@")) {
            unsupported("database link", current().position);
        }
        if (current().isSymbol("(")) {
            expr->kind = ExprKind::Call;
            arguments(*expr);
            if (current().isWord("OVER")) {
                // over stays null without the clause, which tells an aggregate over groups from
                // one over a window.
                advance();
                expr->over = window();
            } else if (current().isWord("KEEP") || current().isWord("WITHIN")) {
                unsupported(current().text, current().position);
            }
        } else if (current().isSymbol("(+)")) {
            // The mark is a single token, so it is not confused with the parenthesis of an
            // argument list tested above.
            advance();
            expr->outerJoin = true;
        }
        return finish(std::move(expr));
    }

    // Fills args and argNames in step, one entry each per argument, with an empty name for a
    // positional one. An empty list leaves both empty, and so does f(*), which sets starArg
    // instead.
    void arguments(Expr& call) {
        expectSymbol("(");
        if (acceptSymbol(")")) {
            return;
        }
        if (current().isSymbol("*")) {
            advance();
            call.starArg = true;
            expectSymbol(")");
            return;
        }
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
            call.distinct = true;
        } else if (current().isWord("ALL") && !peek().isSymbol(",") && !peek().isSymbol(")")) {
            // ALL is dropped because it is the default, as in COUNT(ALL x). Before a comma or a
            // closing parenthesis it is the whole argument, so there it stays and is read as a
            // name.
            advance();
        }
        do {
            std::string name;
            // A name counts as a parameter only with => after it: f(a => 1) has one named
            // argument, while f(a) passes a by position.
            if (atIdentifier() && peek().isSymbol("=>")) {
                name = identifier("parâmetro").name;
                advance(); // =>
            }
            call.argNames.push_back(name);
            call.args.push_back(condition());
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    // Both parts are optional, so OVER () gives empty lists. ROWS and RANGE are refused because
    // leaving out a frame would change which rows are counted.
    std::unique_ptr<WindowSpec> window() {
        expectSymbol("(");
        auto definition = std::make_unique<WindowSpec>();
        if (acceptWord("PARTITION")) {
            expectWord("BY");
            do {
                definition->partitionBy.push_back(expression());
            } while (acceptSymbol(","));
        }
        if (acceptWord("ORDER")) {
            expectWord("BY");
            definition->orderBy = orderList();
        }
        if (current().isWord("ROWS") || current().isWord("RANGE")) {
            unsupported("janela " + current().text, current().position);
        }
        expectSymbol(")");
        return definition;
    }

    // The parts go into one flat args list: the operand if there is one, then a pair for each
    // WHEN, then the ELSE value. "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives x, 1, 'a', 'b' with
    // hasOperand and hasElse set. A reader needs both flags to find where the pairs begin and end.
    ExprPtr caseExpression() {
        auto expr = make(ExprKind::Case, current());
        advance(); // CASE
        if (!current().isWord("WHEN")) {
            expr->hasOperand = true;
            expr->args.push_back(expression());
        }
        // Makes sure that at least one pair is present, because the loop below would accept none.
        if (!current().isWord("WHEN")) {
            syntaxError("esperado WHEN, encontrado " + describe(current()), current().position);
        }
        while (acceptWord("WHEN")) {
            // With an operand each WHEN holds a value to compare with it; without one it holds a
            // condition of its own.
            expr->args.push_back(expr->hasOperand ? expression() : condition());
            expectWord("THEN");
            expr->args.push_back(expression());
        }
        if (acceptWord("ELSE")) {
            expr->hasElse = true;
            expr->args.push_back(expression());
        }
        expectWord("END");
        return finish(std::move(expr));
    }

    // The value goes into args, the type name into text and the sizes into typeArgs as written:
    // NUMBER(10, 2) gives "10" and "2". Whether the type is known is not checked here.
    ExprPtr castExpression() {
        auto expr = make(ExprKind::Cast, current());
        advance(); // CAST
        expectSymbol("(");
        expr->args.push_back(expression());
        expectWord("AS");
        const Token& type = current();
        expr->text = identifier("tipo").name;
        if (type.kind == TokenKind::QuotedIdentifier) {
            unsupported("tipo \"" + type.text + "\"", type.position);
        }
        if (acceptSymbol("(")) {
            do {
                const Token& number = current();
                if (number.kind != TokenKind::Number) {
                    syntaxError("esperado número, encontrado " + describe(number), number.position);
                }
                expr->typeArgs.push_back(number.text);
                advance();
                // The length unit is dropped, so VARCHAR2(30 CHAR) and VARCHAR2(30 BYTE) give the
                // same node.
                acceptWord("BYTE");
                acceptWord("CHAR");
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        expectSymbol(")");
        return finish(std::move(expr));
    }

    // Keeps the quoted amount in text and the unit in unit: INTERVAL '2' HOUR gives 2 and HOUR.
    // The amount is not checked to be a number. wordExpression() has made sure that a string
    // follows the word.
    ExprPtr intervalExpression() {
        auto expr = make(ExprKind::Interval, current());
        advance(); // INTERVAL
        expr->text = current().text;
        advance();
        const Token& unit = current();
        expr->unit = identifier("unidade").name;
        // The precision must be a number, but it is not stored: DAY(3) is read as DAY.
        if (acceptSymbol("(")) { // leading precision
            if (current().kind != TokenKind::Number) {
                syntaxError("esperado número", current().position);
            }
            advance();
            expectSymbol(")");
        }
        if (current().isWord("TO")) {
            unsupported("INTERVAL ... TO ...", current().position);
        }
        // Units of varying length, such as MONTH and YEAR, fall outside the four accepted ones.
        if (expr->unit != "DAY" && expr->unit != "HOUR" && expr->unit != "MINUTE" &&
            expr->unit != "SECOND") {
            unsupported("INTERVAL " + expr->unit, unit.position);
        }
        return finish(std::move(expr));
    }

    // text holds L, T or B for the side to trim and is empty for the plain TRIM(s). hasOperand
    // tells that the characters to remove are given: TRIM(LEADING '0' FROM s) has text L and the
    // arguments '0' and s, in that order.
    ExprPtr trimExpression() {
        auto expr = make(ExprKind::Trim, current());
        advance(); // TRIM
        expectSymbol("(");
        std::string mode;
        if (acceptWord("LEADING")) {
            mode = "L";
        } else if (acceptWord("TRAILING")) {
            mode = "T";
        } else if (acceptWord("BOTH")) {
            mode = "B";
        }
        // In TRIM(LEADING FROM s) no characters are given, so s is the only argument and
        // hasOperand stays false.
        if (!mode.empty() && acceptWord("FROM")) {
            expr->text = mode;
            expr->args.push_back(expression());
            expectSymbol(")");
            return finish(std::move(expr));
        }
        ExprPtr first = expression();
        if (acceptWord("FROM")) {
            // Without a side word, TRIM('x' FROM s) trims both ends.
            expr->text = mode.empty() ? "B" : mode;
            expr->hasOperand = true;
            expr->args.push_back(std::move(first));
            expr->args.push_back(expression());
        } else if (!mode.empty()) {
            syntaxError("esperado FROM em TRIM", current().position);
        } else {
            expr->text.clear(); // plain TRIM(s)
            expr->args.push_back(std::move(first));
        }
        expectSymbol(")");
        return finish(std::move(expr));
    }

    // Stops before comparisons, AND and OR, so the comma, alias or clause word that follows a
    // value is left to the caller. To hold a condition, such a value needs parentheses or a CASE.
    ExprPtr expression() { return additive(); }

    // ----- anonymous blocks -----
    std::vector<BlockStatement> blockBody() {
        // Reads BEGIN, the statements and END, with an optional label that is not compared with
        // anything. The semicolon after it is left to the caller, which serves both the outermost
        // block and a nested one.
        expectWord("BEGIN");
        std::vector<BlockStatement> body = blockStatements({"END"});
        if (current().isWord("EXCEPTION")) {
            unsupported("EXCEPTION", current().position);
        }
        expectWord("END");
        if (current().kind == TokenKind::Identifier) {
            advance(); // label after END
        }
        return body;
    }

    // The word list lives only for the duration of the call, so it must not be stored.
    static bool isAny(const Token& token, std::initializer_list<std::string_view> words) {
        for (std::string_view word : words) {
            if (token.isWord(word)) {
                return true;
            }
        }
        return false;
    }

    // Reads statements until one of the words in enders or EXCEPTION, and leaves that word unread.
    // The caller then sees which one it was: after an IF body it may be ELSIF, ELSE or END.
    std::vector<BlockStatement> blockStatements(std::initializer_list<std::string_view> enders) {
        std::vector<BlockStatement> body;
        while (!isAny(current(), enders) && !current().isWord("EXCEPTION")) {
            // Without this test an unclosed block would be reported as an unexpected command
            // instead of a missing END.
            if (current().kind == TokenKind::End) {
                syntaxError("bloco sem END", current().position);
            }
            body.push_back(blockStatement());
        }
        // PL/SQL requires at least one statement in a body, and NULL; serves as the empty one.
        if (body.empty()) {
            syntaxError("bloco sem comandos", current().position);
        }
        return body;
    }

    // Reads one statement of a block with its semicolon, and recurses through blockStatements()
    // for the bodies of IF, FOR and nested blocks. Its level stays held while those bodies and the
    // SQL inside them are parsed, so block nesting and expression nesting draw on the same limit
    // of 200.
    BlockStatement blockStatement() {
        const Token& token = current();
        const Level level(*this, token);
        BlockStatement result;
        result.position = token.position;
        if (token.isWord("INSERT") || token.isWord("UPDATE") || token.isWord("DELETE")) {
            result.kind = BlockStatement::Kind::Sql;
            // The three words tested above are all that topStatement() is given from here, so a
            // block holds no query or SET ROLE as a statement.
            result.sql = std::make_unique<Statement>(topStatement());
        } else if (token.isWord("IF")) {
            result.kind = BlockStatement::Kind::If;
            advance();
            IfBranch first;
            first.condition = blockCondition();
            expectWord("THEN");
            // The IF and ELSIF branches are stored in written order, each with its own condition,
            // and the ELSE body goes to result.body under hasElse.
            first.body = blockStatements({"ELSIF", "ELSE", "END"});
            result.branches.push_back(std::move(first));
            while (acceptWord("ELSIF")) {
                IfBranch branch;
                branch.condition = blockCondition();
                expectWord("THEN");
                branch.body = blockStatements({"ELSIF", "ELSE", "END"});
                result.branches.push_back(std::move(branch));
            }
            if (acceptWord("ELSE")) {
                result.hasElse = true;
                result.body = blockStatements({"END"});
            }
            expectWord("END");
            expectWord("IF");
        } else if (token.isWord("FOR")) {
            result.kind = BlockStatement::Kind::For;
            advance();
            // Only a loop over a query in parentheses is read. Number ranges and named cursors do
            // not start with a parenthesis and are refused below.
            result.loopVariable = identifier("variável do laço").name;
            expectWord("IN");
            if (current().isWord("REVERSE") || !current().isSymbol("(")) {
                unsupported("FOR sem consulta entre parênteses", current().position);
            }
            advance();
            if (!current().isWord("SELECT")) {
                unsupported("FOR sobre " + describe(current()), current().position);
            }
            result.loopQuery = query();
            expectSymbol(")");
            expectWord("LOOP");
            result.body = blockStatements({"END"});
            expectWord("END");
            expectWord("LOOP");
        } else if (token.isWord("COMMIT") || token.isWord("ROLLBACK")) {
            result.kind = token.isWord("COMMIT") ? BlockStatement::Kind::Commit
                                                 : BlockStatement::Kind::Rollback;
            advance();
            acceptWord("WORK");
        } else if (token.isWord("NULL")) {
            result.kind = BlockStatement::Kind::Null;
            advance();
        } else if (token.isWord("BEGIN")) {
            result.kind = BlockStatement::Kind::Block;
            result.body = blockBody();
        } else if (isAny(token, {"SELECT", "DECLARE", "WHILE", "LOOP", "EXIT", "RAISE", "RETURN",
                                 "GOTO", "CASE", "EXECUTE", "OPEN", "FETCH", "CLOSE", "SAVEPOINT",
                                 "MERGE", "LOCK", "SET"})) {
            unsupported(token.text + " em bloco", token.position);
        } else if (atIdentifier()) {
            // Assignments are found by lookahead, before anything is consumed. In "r.total := 1"
            // the current token is r, so peek(1) is the dot, peek(2) the field and peek(3) the
            // sign.
            if (peek().isSymbol(":=") || (peek().isSymbol(".") && peek(3).isSymbol(":="))) {
                unsupported("atribuição em bloco", token.position);
            }
            result.kind = BlockStatement::Kind::Call;
            result.call = nameExpression();
            // A call without arguments comes back as a Name and is accepted. A qualified star such
            // as p.* does not name a routine.
            if (result.call->kind != ExprKind::Name && result.call->kind != ExprKind::Call) {
                syntaxError("chamada de rotina esperada", token.position);
            }
        } else {
            syntaxError("comando inesperado em bloco: " + describe(token), token.position);
        }
        // Inside a block the semicolon is required, and this one place takes it for every kind of
        // statement.
        expectSymbol(";");
        return result;
    }

    // operand (word operand)*, one condition with the operands as a list: OR over AND over NOT.
    Condition blockChain(std::string_view word, Condition::Kind kind,
                         Condition (Parser::*operand)()) {
        // Works like chain() for the conditions of IF: a single operand is returned unwrapped, and
        // "a OR b OR c" becomes one node with three operands. Long conditions therefore do not
        // deepen the tree.
        Condition first = (this->*operand)();
        if (!current().isWord(word)) {
            return first;
        }
        Condition all;
        all.kind = kind;
        all.operands.push_back(std::move(first));
        while (acceptWord(word)) {
            all.operands.push_back((this->*operand)());
        }
        return all;
    }

    Condition blockCondition() { return blockChain("OR", Condition::Kind::Or, &Parser::blockAnd); }

    Condition blockAnd() { return blockChain("AND", Condition::Kind::And, &Parser::blockNot); }

    // Reads NOT, a parenthesized condition, TRUE, FALSE or a test of an SQL% attribute. It does
    // not use the expression parser, so comparisons of variables or columns are refused. NOT and
    // each parenthesis hold a level while their inside is read.
    Condition blockNot() {
        const Level level(*this, current());
        if (acceptWord("NOT")) {
            Condition negation;
            negation.kind = Condition::Kind::Not;
            negation.operands.push_back(blockNot());
            return negation;
        }
        if (acceptSymbol("(")) {
            Condition inner = blockCondition();
            expectSymbol(")");
            // Parentheses leave no node, because the nesting of the operands already shows the
            // grouping.
            return inner;
        }
        Condition result;
        if (acceptWord("TRUE")) {
            result.kind = Condition::Kind::True;
            return result;
        }
        if (acceptWord("FALSE")) {
            result.kind = Condition::Kind::False;
            return result;
        }
        const Token& token = current();
        if (!token.isWord("SQL") || !peek().isSymbol("%")) {
            unsupported("condição de IF que não seja SQL%FOUND, SQL%NOTFOUND ou SQL%ROWCOUNT",
                        token.position);
        }
        advance();
        advance();
        // Kept from before the word is consumed, so that the error messages below can point at the
        // attribute.
        const Token& attribute = current();
        if (acceptWord("FOUND")) {
            result.kind = Condition::Kind::Found;
        } else if (acceptWord("NOTFOUND")) {
            result.kind = Condition::Kind::NotFound;
        } else if (acceptWord("ROWCOUNT")) {
            result.kind = Condition::Kind::RowCount;
            static constexpr std::string_view comparisons[] = {"=", "<>", "<", "<=", ">", ">="};
            bool found = false;
            for (std::string_view comparison : comparisons) {
                if (acceptSymbol(comparison)) {
                    result.comparison = std::string(comparison);
                    found = true;
                    break;
                }
            }
            // The number must consist of digits only, so 1.5 is refused. At most 18 digits are
            // allowed because the largest is then 999999999999999999, which fits a long long, so
            // std::stoll cannot throw for overflow.
            if (!found || current().kind != TokenKind::Number ||
                current().text.find_first_not_of("0123456789") != std::string::npos ||
                current().text.size() > 18) {
                unsupported("SQL%ROWCOUNT fora de comparação com número inteiro",
                            attribute.position);
            }
            result.number = std::stoll(current().text);
            advance();
        } else {
            unsupported("SQL%" + attribute.text, attribute.position);
        }
        return result;
    }

public:
    // Must be called before statement() with the text given to the constructor. The parser keeps a
    // copy, so the caller's buffer need not last.
    void setSource(std::string_view text) { sourceText_ = std::string(text); }

private:
    std::vector<Token> tokens_;
    // The index of the next unread token, moved only by advance().
    std::size_t index_ = 0;
    std::size_t lastEnd_ = 0;
    std::string sourceText_;
    // The number of Level objects now alive, shared by expressions and blocks.
    int depth_ = 0;
};

} // namespace

// Each call builds its own Parser, so calls share no state. The statement is returned only if the
// whole text was consumed; a refusal leaves as an exception.
Statement parseStatement(std::string_view source) {
    Parser parser(source);
    parser.setSource(source);
    return parser.statement();
}

} // namespace oracle::translator
