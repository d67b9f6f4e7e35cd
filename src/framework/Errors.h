#pragma once
// The library's own failures: what() is the message the user is shown (the system's own text,
// e.g. "Tipo de dado inválido!"). Database failures keep their own type (db::DatabaseError).
#include <stdexcept>

namespace korva {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace korva
