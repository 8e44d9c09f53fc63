#pragma once

#include "common/text_case.h"

#include <string>
#include <string_view>

namespace plataora {

/// "Surname Given names" as shown: the text before the first space upper-cased; with no space or a leading one, unchanged.
std::string FormatDisplayName(std::string_view name, const UpperCase& upper = utf8ToUpper);

} // namespace plataora
