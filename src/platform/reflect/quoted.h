#pragma once
// A name as error lines quote it: "name", in double quotes.
#include <string>
#include <string_view>

namespace platform {

std::string Quoted(std::string_view s);

} // namespace platform
