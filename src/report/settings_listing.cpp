/*
 * Builds the settings block of the text report out of the table of settings. FormatCurrentSettings
 * picks the rows that have a listing line, sorts them by it, reads each value through the row's
 * function and lets ListingText turn it into text by its type. The long options follow in the
 * order given.
 */
#include "report/settings_listing.h"

#include <algorithm>
#include <vector>

#include "report/format.h"
#include "report/settings_table.h"
#include "text/language.h"

namespace krov {

const char* YesNo(bool flag) { return flag ? "Yes" : "No"; }

const char* ReportTypeName(ReportType reportType) {
  switch (reportType) {
    case ReportType::CompilerStyle: return "Compiler style";
    case ReportType::Brief: return "Brief";
    case ReportType::Normal: return "Normal";
    case ReportType::Verbose: return "Verbose";
    case ReportType::Full: return "Full";
  }
  return "Unknown";
}

namespace {

// A value as the listing prints it.
struct ListingText {
  // std::visit needs an overload that fits each alternative of SettingValue; this one leaves the
  // label with nothing after it.
  std::string operator()(std::monostate) const { return std::string(); }
  std::string operator()(bool flag) const { return YesNo(flag); }
  std::string operator()(int32_t n) const { return FormatNumber(n); }
  std::string operator()(const std::string& text) const { return "\"" + text + "\""; }
  std::string operator()(const TextList& list) const {
    std::string text;
    for (size_t i = 0; i < list.items->size(); ++i) {
      text += "\"" + (*list.items)[i] + "\" ";
      // The bar follows item number barAfter: with 2, it stands between the second and third. The
      // count starts at 1, so 0 gives no bar.
      if (static_cast<int32_t>(i + 1) == list.barAfter) text += " | ";
    }
    return text;
  }
  std::string operator()(Language language) const { return languageName(language); }
  std::string operator()(ReportType type) const { return ReportTypeName(type); }
  std::string operator()(ReportFormat format) const { return ReportFormatName(format); }
  std::string operator()(Hundredths percent) const { return FormatHundredths(percent.value); }
};

}  // namespace

std::string FormatCurrentSettings(const Settings& settings) {
  std::vector<const SettingRow*> listed;
  for (const SettingRow& row : SettingRows()) {
    if (row.listingLine > 0) listed.push_back(&row);
  }
  // std::sort does not keep the order of equal elements, so two rows must not share a listing
  // line.
  std::sort(listed.begin(), listed.end(), [](const SettingRow* a, const SettingRow* b) {
    return a->listingLine < b->listingLine;
  });
  std::string text = "Current settings:\r\n";
  for (const SettingRow* row : listed) {
    text += std::string("  ") + row->label + std::visit(ListingText(), row->value(settings)) +
            "\r\n";
  }
  for (const std::string& option : settings.longOptions) text += "  " + option + "\r\n";
  return text;
}

}  // namespace krov
