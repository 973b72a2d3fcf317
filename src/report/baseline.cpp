/*
 * Reads and writes baselines as JSON reports. ReadBaseline checks in turn that the text parses,
 * that it is a krov report of version 1 and that its settings give the same text keys as this
 * run's, and only then collects the keys. Settings are compared as strings: ValueText renders the
 * value from the file and JsonText the one of this run, so the two must spell equal values alike.
 * WriteBaseline drives the JSON report writer over all of reportOrder.
 */
#include "report/baseline.h"

#include <cstdint>
#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "platform/output_stream.h"
#include "platform/raw_file.h"
#include "report/json_output.h"
#include "report/json_report.h"
#include "report/settings_table.h"
#include "text/language.h"

namespace krov {
namespace {

// Lists, objects and numbers that are no 32-bit int, such as 1.5, all become "?".
std::string ValueText(const rapidjson::Value& value) {
  if (value.IsBool()) return value.GetBool() ? "true" : "false";
  if (value.IsInt()) return std::to_string(value.GetInt());
  if (value.IsString()) return value.GetString();
  if (value.IsNull()) return "null";
  return "?";
}

// A value as ValueText reads it back from the JSON report.
struct JsonText {
  std::string operator()(std::monostate) const { return "null"; }
  std::string operator()(bool flag) const { return flag ? "true" : "false"; }
  std::string operator()(int32_t n) const { return std::to_string(n); }
  std::string operator()(const std::string& text) const { return text; }
  std::string operator()(const TextList&) const { return "?"; }
  std::string operator()(Language language) const {
    return language == Language::Unknown ? "null" : languageKey(language);
  }
  std::string operator()(ReportType type) const { return ReportTypeKey(type); }
  std::string operator()(ReportFormat format) const { return ReportFormatName(format); }
  // The whole count of hundredths, since ValueText gives "?" for a number with a fraction.
  std::string operator()(Hundredths percent) const { return std::to_string(percent.value); }
};

}  // namespace

bool ReadBaseline(const std::string& path, const Settings& settings, std::set<CrcKey>* keys,
                  std::string* problem) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    *problem = "cannot be read";
    return false;
  }
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  if (document.HasParseError()) {
    *problem = std::string("is not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
               " at byte " + std::to_string(document.GetErrorOffset()) + ")";
    return false;
  }
  // RapidJSON asserts on a missing member or a wrong type, so HasMember and the type test must
  // come before each access.
  if (!document.IsObject() || !document.HasMember("format") || !document["format"].IsString() ||
      std::string(document["format"].GetString()) != "krov-report") {
    *problem = "is not a krov JSON report (--format=json)";
    return false;
  }
  if (!document.HasMember("version") || !document["version"].IsInt() ||
      document["version"].GetInt() != 1) {
    *problem = "is a krov report of another version";
    return false;
  }
  if (!document.HasMember("settings") || !document["settings"].IsObject() ||
      !document.HasMember("dataSets") || !document["dataSets"].IsArray()) {
    *problem = "lacks its settings or data sets";
    return false;
  }
  const rapidjson::Value& written = document["settings"];
  for (const SettingRow& row : SettingRows()) {
    // Rows without keysText may differ between the two runs and do not make the baseline unusable.
    if (!row.keysText) continue;
    // A setting written only when set was, when absent, a plain run's; one
    // written always must be there.
    const std::string absent = row.inJson == InJson::WhenSet
                                   ? std::visit(JsonText(), PlainValue(row, settings))
                                   : "(none)";
    const std::string then = written.HasMember(row.key) ? ValueText(written[row.key]) : absent;
    const bool window = std::string(row.key) == "minMatchUnits";
    // A window of 0 units searches like 1, so both give the same keys.
    const std::string now = window ? std::to_string(WindowUnits(settings))
                                   : std::visit(JsonText(), row.value(settings));
    // For the window, "0" in the file and "1" now pass, while "0" and "2" are refused.
    if (then != now && !(window && then == "0" && now == "1")) {
      *problem = std::string("was written with other settings: ") + row.key + " " + then +
                 ", this run " + now;
      return false;
    }
  }
  // Earlier failures leave the caller's set untouched; a bad data set further on leaves the keys
  // gathered before it.
  keys->clear();
  for (const rapidjson::Value& dataSet : document["dataSets"].GetArray()) {
    CrcKey key;
    if (!dataSet.IsObject() || !dataSet.HasMember("key") || !dataSet["key"].IsString() ||
        !ParseTextKey(dataSet["key"].GetString(), &key.crc, &key.check)) {
      *problem = "holds a data set without a valid key";
      return false;
    }
    // Data sets with equal keys collapse into one entry.
    keys->insert(key);
  }
  return true;
}

bool WriteBaseline(const std::string& path, const Settings& settings,
                   const SearchResults& results) {
  OutputFile file;
  if (!file.open(path)) return false;
  {
    // The writer holds a pointer to the file, so this block ends its life before the file is
    // closed.
    const std::unique_ptr<ReportWriter> writer = MakeJsonReportWriter(settings, results, &file);
    writer->begin();
    writer->summary();
    writer->exclusions();
    writer->beginDataSets(results.reportOrder.size());
    for (const DataSet* dataSet : results.reportOrder) writer->dataSet(*dataSet);
    writer->end();
  }
  // Failed writes are remembered by the file, so this one result covers the whole report.
  return file.close();
}

}  // namespace krov
