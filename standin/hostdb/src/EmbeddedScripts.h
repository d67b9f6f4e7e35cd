#pragma once
// The SQL scripts of sql/, embedded at build time: file name -> text, in file-name order.
#include <map>
#include <string>

namespace hostdb {

const std::map<std::string, std::string>& embeddedScripts();

} // namespace hostdb
