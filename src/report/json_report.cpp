#include "report/json_report.h"

#include <cstdint>
#include <string>
#include <utility>

#include "common/ascii.h"
#include "report/exclusion_text.h"
#include "report/json_output.h"
#include "report/place_path.h"
#include "text/language.h"

namespace krov {
namespace {

void WriteSettings(JsonWriter& w, const Settings& s) {
  w.Key("settings");
  w.StartObject();
  w.Key("outputFile");
  WriteString(w, s.outputFile);
  w.Key("paths");
  w.StartArray();
  for (const std::string& path : s.paths) WriteString(w, path);
  w.EndArray();
  w.Key("sourcePathStart");
  w.Int(s.sourcePathStart);
  w.Key("ignoreLineBreaks");
  w.Bool(s.ignoreLineBreaks);
  w.Key("recurseSubdirectories");
  w.Bool(s.recurseSubdirectories);
  w.Key("minMatchUnits");
  w.Int(s.minMatchUnits);
  w.Key("compressWhiteSpaces");
  w.Bool(s.compressWhiteSpaces);
  w.Key("skipComments");
  w.Bool(s.skipComments);
  w.Key("skipStrings");
  w.Bool(s.skipStrings);
  w.Key("excludeSameNameFiles");
  w.Bool(s.excludeSameNameFiles);
  w.Key("listExcludedFiles");
  w.Bool(s.listExcludedFiles);
  w.Key("reportSourceLines");
  w.Int(s.reportSourceLines);
  w.Key("showAllMatchPlaces");
  w.Bool(s.showAllMatchPlaces);
  w.Key("showSettings");
  w.Bool(s.showSettings);
  w.Key("reportType");
  w.String(ReportTypeKey(s.reportType));
  // null: no language forced, no filter.
  for (const auto& [name, language] : {std::pair<const char*, Language>{"forcedLanguage", s.forcedLanguage},
                                       std::pair<const char*, Language>{"filterLanguage", s.filterLanguage}}) {
    w.Key(name);
    if (language == Language::Unknown) {
      w.Null();
    } else {
      w.String(languageKey(language));
    }
  }
  w.Key("excerptLineWidth");
  w.Int(s.excerptLineWidth);
  w.Key("omitRunDetails");
  w.Bool(s.omitRunDetails);
  w.Key("format");
  w.String(ReportFormatKey(s.reportFormat));
  w.Key("maxDataSets");
  if (s.maxDataSets < 0) {
    w.Null();
  } else {
    w.Int(s.maxDataSets);
  }
  w.Key("failOnCopies");
  w.Bool(s.failOnCopies);
  // The newer settings appear only when given: a report of a run without
  // them reads as it always did.
  if (s.ignoreImports) {
    w.Key("ignoreImports");
    w.Bool(true);
  }
  if (s.maxFiles >= 0) {
    w.Key("maxFiles");
    w.Int(s.maxFiles);
  }
  if (s.maxSharePercent >= 0) {
    w.Key("maxShare");
    w.Int(s.maxSharePercent);
  }
  w.EndObject();
}

class JsonReport final : public ReportWriter {
 public:
  JsonReport() : writer(stream) {}

  void begin(const Settings& runSettings) override { settings = &runSettings; }

  void summary(const SearchState& results) override {
    const RunStatistics& statistics = results.statistics;
    writer.StartObject();
    writer.Key("format");
    writer.String("krov-report");
    writer.Key("version");
    writer.Int(1);
    WriteSettings(writer, *settings);
    writer.Key("summary");
    writer.StartObject();
    writer.Key("filesExamined");
    writer.Int(statistics.examinedFiles);
    writer.Key("folders");
    writer.Int(statistics.folderCount);
    writer.Key("filesExcluded");
    writer.Int(statistics.excludedCount());
    writer.Key("linesProcessed");
    writer.Int(statistics.processedLines);
    writer.Key("filesProcessed");
    writer.Int(statistics.processedFiles);
    writer.Key("fragmentsFound");
    writer.Int(statistics.fragmentCount);
    writer.Key("dataSetsFound");
    writer.Uint64(results.reportOrder.size());
    // Only with --max-files or --max-share, so reports without them keep
    // their members.
    if (statistics.fileLimit >= 0) {
      writer.Key("fileLimit");
      writer.Int(statistics.fileLimit);
      writer.Key("dataSetsLeftOutWidespread");
      writer.Int(statistics.widespreadDataSets);
    }
    if (!settings->omitRunDetails) {
      writer.Key("milliseconds");
      writer.Uint(static_cast<uint32_t>(statistics.endClock) -
                  static_cast<uint32_t>(statistics.startClock));
      writer.Key("baseDirectory");
      WriteString(writer, results.baseDirectory);
      if (!IsValidUtf8(results.baseDirectory)) {
        writer.Key("baseDirectoryBytes");
        writer.String(Base64(results.baseDirectory).c_str());
      }
    }
    writer.EndObject();

    writer.Key("files");
    writer.StartArray();
    for (const FileRecord& file : results.files) {
      if (!file.processed) continue;
      writer.StartObject();
      WriteTextMember(writer, "path", file.path);
      writer.Key("language");
      writer.String(languageKey(file.language));
      writer.Key("lines");
      writer.Int(file.lineCount);
      writer.Key("units");
      writer.Int(file.units);
      writer.Key("chars");
      writer.Int64(file.chars);
      writer.EndObject();
    }
    writer.EndArray();
  }

  void exclusions(const SearchState& results) override {
    writer.Key("excluded");
    writer.StartArray();
    for (const Exclusion& exclusion : results.statistics.exclusions) {
      writer.StartObject();
      WriteTextMember(writer, "path", exclusion.path);
      writer.Key("reason");
      writer.String(ExclusionCode(exclusion.reason));
      if (!exclusion.other.empty()) WriteTextMember(writer, "of", exclusion.other);
      writer.EndObject();
    }
    writer.EndArray();
  }

  void beginDataSets(const SearchState&, size_t) override {
    writer.Key("dataSets");
    writer.StartArray();
  }

  void dataSet(const SearchState&, const DataSet& dataSet) override {
    writer.StartObject();
    writer.Key("key");
    writer.String(TextKey(dataSet.key, dataSet.keyCheck).c_str());
    writer.Key("chars");
    writer.Int(dataSet.representative.chars);
    writer.Key("totalChars");
    writer.Int(dataSet.totalChars);
    writer.Key("units");
    writer.Int(dataSet.representative.units);
    writer.Key("places");
    writer.StartArray();
    for (const Fingerprint& place : dataSet.places) {
      writer.StartObject();
      WritePlaceMembers(writer, place);
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }

  void end(const SearchState&) override {
    writer.EndArray();
    writer.EndObject();
    stream.Put('\n');
    stream.Flush();
  }

 private:
  const Settings* settings = nullptr;
  ReportOutputStream stream;
  JsonWriter writer;
};

}  // namespace

void WritePlaceMembers(JsonWriter& writer, const Fingerprint& place) {
  WriteTextMember(writer, "path", PlacePath(place));
  writer.Key("line");
  writer.Int(place.line);
  writer.Key("endLine");
  writer.Int64(int64_t{place.line} + place.lineCount - 1);
  writer.Key("lines");
  writer.Int(place.lineCount);
  writer.Key("offset");
  writer.Int(place.offset);
  writer.Key("chars");
  writer.Int(place.chars);
  writer.Key("units");
  writer.Int(place.units);
  writer.Key("group");
  writer.Int(place.group);
}

const char* ReportTypeKey(ReportType type) {
  switch (type) {
    case ReportType::CompilerStyle: return "compiler";
    case ReportType::Brief: return "brief";
    case ReportType::Normal: return "normal";
    case ReportType::Verbose: return "verbose";
    case ReportType::Full: return "full";
  }
  return "normal";
}

const char* ReportFormatKey(ReportFormat format) {
  switch (format) {
    case ReportFormat::Text: return "text";
    case ReportFormat::Json: return "json";
    case ReportFormat::Sarif: return "sarif";
    case ReportFormat::Html: return "html";
  }
  return "text";
}

std::unique_ptr<ReportWriter> MakeJsonReportWriter() { return std::make_unique<JsonReport>(); }

}  // namespace krov
