/*
 * Takes over the parameters the host left in the session table and turns a language setting into a
 * usable number. The rows are read in full before the delete runs, so the caller holds the only
 * copy once the call returns.
 */
#include "SessionParameters.h"

#include "TextRoutines.h"
#include "db/Query.h"

#include <charconv>

namespace korva::plugin {
namespace {

constexpr std::string_view kPrefix = "*BDE*";
const char* const kSessionRows =
    "select * from korva.korva_session where name like '*BDE*%' order by n_value";
const char* const kDeleteSessionRows = "delete korva.korva_session where name like '*BDE*%'";

} // namespace

std::vector<std::string> consumeSessionParameters(db::Database& database) {
    std::vector<std::string> lines;
    db::Query query(database, kSessionRows);
    query.open();
    lines.reserve(static_cast<size_t>(query.recordCount()));
    for (; !query.eof(); query.next())
        lines.push_back(SubstituiTodos(query.fieldByName("NAME").asString(), kPrefix, "") + "=" +
                        query.fieldByName("C_VALUE").asString());
    query.close();
    query.setSql(kDeleteSessionRows);
    query.execSql();
    return lines;
}

int languageNumber(std::string_view value, int languageCount) {
    const auto start = value.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 1;
    value.remove_prefix(start);
    // std::from_chars accepts a minus but no plus, so one plus is dropped first. " +3" gives 3; "3
    // " stops before the blank, fails the end check and gives 1, as does an overflowing number.
    if (!value.empty() && value.front() == '+')
        value.remove_prefix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size())
        return 1;
    return number >= 1 && number <= languageCount ? number : 1;
}

} // namespace korva::plugin
