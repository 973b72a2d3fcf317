#pragma once
// The message box of fatal errors: here a line on standard error that never
// mixes with the report and never waits for the user.
#include <string_view>

namespace krov {

void ShowMessageBox(std::string_view title, std::string_view text);

}  // namespace krov
