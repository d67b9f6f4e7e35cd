// The plug-in exports nothing but its three functions, so its pure parts (the session parameter
// rows, the language number, the clock check) are compiled into the test program as well and
// tested directly; everything else is driven through the exports.
#include "plugin/ClockCheck.cpp"
#include "plugin/SessionParameters.cpp"
