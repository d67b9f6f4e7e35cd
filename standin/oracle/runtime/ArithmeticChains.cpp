// Chains of +, -, *, / and || in one call, folded to the left as Oracle evaluates them:
// ora_add(a, b, c) is (a + b) + c, ora_chain(a, b, c, '+-') is (a + b) - c ('|' for ||). Each
// link gives what the two-operand function gives for the link's value and the next operand
// (NULL, numbers, dates and their errors alike), the value passed on as SQLite would pass a
// function's result to the next function; only a concatenation stays text even when it reads as
// a date, as in Oracle. A translated chain takes these calls instead of one nested call per
// operator, which SQLite's parser could not take past a few dozen operators.
#include "Dates.h"
#include "Formats.h"
#include "Numbers.h"
#include "Values.h"

#include <optional>
#include <string>
#include <string_view>

namespace oracle::detail {
namespace {

// The value one link hands to the next.
struct Link {
    enum class Kind { Null, Number, Date, Text };
    Kind kind = Kind::Null;
    Number number;    // Number: as computed (SQLite keeps an integer or a double of it)
    std::string text; // Date: the stored form "YYYY-MM-DD HH:MM:SS"; Text: a concatenation
};

Link numberLink(const Number& value) {
    Link link;
    link.kind = Link::Kind::Number;
    link.number = value;
    return link;
}

Link dateLink(const DateTime& value) {
    Link link;
    link.kind = Link::Kind::Date;
    link.text = iso(value);
    return link;
}

// An operand of a link: an argument of the call, or the value of the link before.
class Operand {
public:
    Operand(Arg arg, const Session& session) : arg_(arg), session_(session) {}
    Operand(const Link& link, const Session& session) : link_(&link), session_(session) {}

    bool isNull() const { return link_ ? link_->kind == Link::Kind::Null : arg_->isNull(); }
    // A date as the two-operand functions tell one: text of exactly the stored form.
    bool isDate() const {
        if (!link_)
            return arg_->isDate();
        return link_->kind == Link::Kind::Date && link_->text.size() == kIsoDateTimeSize &&
               isIsoDateTime(link_->text);
    }
    Number number() const {
        if (!link_)
            return numberOf(*arg_, session_);
        if (link_->kind == Link::Kind::Number) {
            // The value read back from SQLite: an integer, or a double normalised once more.
            const Number& n = link_->number;
            return n.isInteger ? n : Number::of(n.real);
        }
        if (isDate())
            fail("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
        if (auto parsed = parseNumber(link_->text, session_.decimalChar))
            return *parsed;
        fail("ORA-01722: invalid number");
    }
    DateTime date() const {
        if (!link_)
            return dateOf(*arg_, session_);
        if (link_->kind == Link::Kind::Number)
            fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
        if (auto value = parseIso(link_->text))
            return *value;
        return parseDate(link_->text, session_.dateFormat, session_);
    }
    std::string text() const {
        if (!link_)
            return textOf(*arg_, session_);
        if (link_->kind == Link::Kind::Number)
            return numberText(number(), session_.decimalChar);
        if (isDate())
            if (auto value = parseIso(link_->text))
                return formatDate(*value, session_.dateFormat, session_);
        return link_->text;
    }

private:
    std::optional<Arg> arg_;
    const Link* link_ = nullptr;
    const Session& session_;
};

// a op b for one link, as ora_add, ora_sub, ora_mul, ora_div and ora_concat give it.
Link apply(char op, const Operand& a, const Operand& b) {
    if (op == '|') {
        // NULL is taken as ''; '' is NULL.
        std::string text;
        if (!a.isNull())
            text += a.text();
        if (!b.isNull())
            text += b.text();
        Link link;
        if (!text.empty()) {
            link.kind = Link::Kind::Text;
            link.text = std::move(text);
        }
        return link;
    }
    if (a.isNull() || b.isNull())
        return {};
    switch (op) {
    case '+': {
        const bool dateA = a.isDate();
        const bool dateB = b.isDate();
        if (dateA && dateB)
            fail("ORA-00975: date + date not allowed");
        if (dateA)
            return dateLink(addDays(a.date(), b.number().asDouble()));
        if (dateB)
            return dateLink(addDays(b.date(), a.number().asDouble()));
        return numberLink(add(a.number(), b.number()));
    }
    case '-':
        if (a.isDate()) {
            const DateTime from = a.date();
            if (b.isDate())
                return numberLink(Number::of(daysBetween(from, b.date())));
            return dateLink(addDays(from, -b.number().asDouble()));
        }
        return numberLink(subtract(a.number(), b.number()));
    case '*':
        return numberLink(multiply(a.number(), b.number()));
    case '/':
        return numberLink(divide(a.number(), b.number()));
    default:
        fail("ORA-00900: operador desconhecido em cadeia: " + std::string(1, op));
    }
}

Number arithmetic(char op, const Number& a, const Number& b) {
    switch (op) {
    case '+':
        return add(a, b);
    case '-':
        return subtract(a, b);
    case '*':
        return multiply(a, b);
    default:
        return divide(a, b);
    }
}

// Folds operands [0, count) with the operator of link i at letters[i - 1] (letters of one
// character each, or one letter for every link).
SqlValue fold(Call& c, std::size_t count, std::string_view letters) {
    const auto letter = [&](std::size_t i) {
        return letters.size() == 1 ? letters[0] : letters[i - 1];
    };
    // The usual case, numbers only (no NULL, text or date) and no ||: on the numbers alone.
    bool numbers = letters.find('|') == letters.npos;
    for (std::size_t i = 0; numbers && i < count; ++i)
        numbers = c[i].isNumeric();
    if (numbers) {
        Number value = arithmetic(letter(1), numberOf(c[0], c.session), numberOf(c[1], c.session));
        for (std::size_t i = 2; i < count; ++i) {
            // The value read back from SQLite, as by the next nested call.
            const Number before = value.isInteger ? value : Number::of(value.real);
            value = arithmetic(letter(i), before, numberOf(c[i], c.session));
        }
        return c.numberResult(value);
    }
    Link value = apply(letter(1), Operand(c[0], c.session), Operand(c[1], c.session));
    for (std::size_t i = 2; i < count; ++i)
        value = apply(letter(i), Operand(value, c.session), Operand(c[i], c.session));
    switch (value.kind) {
    case Link::Kind::Null:
        return {};
    case Link::Kind::Number:
        return c.numberResult(value.number);
    case Link::Kind::Date:
    case Link::Kind::Text:
        return c.textResult(value.text);
    }
    return {};
}

SqlValue addMany(Call& c) {
    return fold(c, c.size(), "+");
}

SqlValue subtractMany(Call& c) {
    return fold(c, c.size(), "-");
}

SqlValue multiplyMany(Call& c) {
    return fold(c, c.size(), "*");
}

SqlValue divideMany(Call& c) {
    return fold(c, c.size(), "/");
}

// ora_chain(a, b, ..., letters): letters holds one of + - * / | per link.
SqlValue chain(Call& c) {
    const std::size_t operands = c.size() - 1;
    const Arg lettersArg = c[operands];
    const std::string_view letters = lettersArg.isText() ? lettersArg.text() : std::string_view();
    if (letters.size() != operands - 1 || letters.find_first_not_of("+-*/|") != letters.npos)
        fail("ORA-00900: ora_chain: operadores '" + std::string(letters) + "' para " +
             std::to_string(operands) + " operandos");
    return fold(c, operands, letters);
}

// Two operands keep their own functions (Arithmetic.cpp, TextFunctions.cpp); ora_concat takes any
// number already.
constexpr FunctionSpec kFunctions[] = {
    {"ora_add", 3, -1, addMany, false},      {"ora_sub", 3, -1, subtractMany, false},
    {"ora_mul", 3, -1, multiplyMany, false}, {"ora_div", 3, -1, divideMany, false},
    {"ora_chain", 3, -1, chain, false},
};

} // namespace

std::span<const FunctionSpec> chainFunctions() {
    return kFunctions;
}

} // namespace oracle::detail
