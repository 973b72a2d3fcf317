/*
 * Turns an exclusion reason into an English line or a short code. Both functions go through one
 * lookup that uses the reason's numeric value as the row number, so the table's rows have to keep
 * the order of the enumerators.
 */
#include "report/exclusion_text.h"

#include <cassert>
#include <cstddef>

namespace krov {
namespace {

struct ReasonNames {
  ExclusionReason reason;
  const char* code;
  const char* text;  // followed by the other file's path where there is one
};

constexpr ReasonNames kReasons[] = {
    {ExclusionReason::UnknownExtension, "unknown-extension", " - extension unknown"},
    {ExclusionReason::SameName, "same-name", " - same name as "},
    {ExclusionReason::CannotOpen, "cannot-open", " - can't open"},
    {ExclusionReason::Binary, "binary", " - binary (non-text)"},
    {ExclusionReason::Copy, "copy", " - copy of "},
    {ExclusionReason::Pattern, "pattern", " - excluded by pattern"},
    {ExclusionReason::GitIgnored, "gitignore", " - ignored by git"},
};

const ReasonNames& NamesOf(ExclusionReason reason) {
  const size_t row = static_cast<size_t>(reason);
  // With assertions on, the program stops here when a reason has no row of its own or the rows are
  // out of step.
  assert(row < sizeof kReasons / sizeof kReasons[0] && kReasons[row].reason == reason);
  return kReasons[row];
}

}  // namespace

std::string ExclusionLine(const Exclusion& exclusion) {
  return "Excluded file " + exclusion.path + NamesOf(exclusion.reason).text + exclusion.other;
}

const char* ExclusionCode(ExclusionReason reason) { return NamesOf(reason).code; }

}  // namespace krov
