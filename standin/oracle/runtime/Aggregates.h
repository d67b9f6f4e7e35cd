#pragma once
// SUM and AVG with NUMBER results, usable as aggregates and as window functions.
namespace oracle::detail {

class ConnectionState;
void registerAggregates(ConnectionState& state);

} // namespace oracle::detail
