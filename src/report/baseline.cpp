#include "report/baseline.h"

#include <cstdint>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "platform/raw_file.h"
#include "report/json_output.h"
#include "text/language.h"

namespace krov {
namespace {

std::string ValueText(const rapidjson::Value& value) {
  if (value.IsBool()) return value.GetBool() ? "true" : "false";
  if (value.IsInt()) return std::to_string(value.GetInt());
  if (value.IsString()) return value.GetString();
  if (value.IsNull()) return "null";
  return "?";
}

std::string LanguageText(Language language) {
  return language == Language::Unknown ? "null" : languageKey(language);
}

// The settings a text's key depends on, as the JSON report writes them.
// `absent`: what a report that leaves the setting out means by that (the
// newer settings are written only when given).
struct KeySetting {
  const char* name;
  std::string (*text)(const CoreSettings&);
  const char* absent = "(none)";
};

const KeySetting kKeySettings[] = {
    {"ignoreLineBreaks", [](const CoreSettings& s) { return std::string(s.ignoreLineBreaks ? "true" : "false"); }},
    {"minMatchUnits", [](const CoreSettings& s) { return std::to_string(WindowUnits(s)); }},
    {"compressWhiteSpaces", [](const CoreSettings& s) { return std::string(s.compressWhiteSpaces ? "true" : "false"); }},
    {"skipComments", [](const CoreSettings& s) { return std::string(s.skipComments ? "true" : "false"); }},
    {"skipStrings", [](const CoreSettings& s) { return std::string(s.skipStrings ? "true" : "false"); }},
    {"forcedLanguage", [](const CoreSettings& s) { return LanguageText(s.forcedLanguage); }},
    {"ignoreIdentifiers", [](const CoreSettings& s) { return std::string(s.ignoreIdentifiers ? "true" : "false"); }, "false"},
    {"ignoreLiterals", [](const CoreSettings& s) { return std::string(s.ignoreLiterals ? "true" : "false"); }, "false"},
    {"ignoreImports", [](const CoreSettings& s) { return std::string(s.ignoreImports ? "true" : "false"); }, "false"},
};

}  // namespace

bool ReadBaseline(const std::string& path, const CoreSettings& settings, std::set<CrcKey>* keys,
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
  for (const KeySetting& setting : kKeySettings) {
    const std::string then =
        written.HasMember(setting.name) ? ValueText(written[setting.name]) : setting.absent;
    const std::string now = setting.text(settings);
    // A window of 0 units searches like 1, so both give the same keys.
    const bool sameWindow = std::string(setting.name) == "minMatchUnits" && then == "0" && now == "1";
    if (then != now && !sameWindow) {
      *problem = std::string("was written with other settings: ") + setting.name + " " + then +
                 ", this run " + now;
      return false;
    }
  }
  keys->clear();
  for (const rapidjson::Value& dataSet : document["dataSets"].GetArray()) {
    CrcKey key;
    if (!dataSet.IsObject() || !dataSet.HasMember("key") || !dataSet["key"].IsString() ||
        !ParseTextKey(dataSet["key"].GetString(), &key.crc, &key.check)) {
      *problem = "holds a data set without a valid key";
      return false;
    }
    keys->insert(key);
  }
  return true;
}

}  // namespace krov
