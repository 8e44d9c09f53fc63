#pragma once

#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// What is wrong with a text as a sheet name, on its own (uniqueness in the
/// workbook is the workbook's to check); empty where it is a valid name.
std::string sheetNameProblem(std::string_view name);

} // namespace plataora::spreadsheet
