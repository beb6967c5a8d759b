// Error: the one exception the binding layer throws to C++, carrying the Lua message. Raised when an error
// escapes every protected call (the state's panic handler) and by bound code that wants to fail a Lua call.
#pragma once

#include <stdexcept>
#include <string>

namespace glue {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace glue
