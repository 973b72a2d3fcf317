#include "report/json_report.h"

#include <algorithm>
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
  // Settings of later long options appear only when given, so a report of a
  // run without them reads as it always did.
  if (s.pairRows >= 0) {
    w.Key("pairs");
    w.Int(s.pairRows);
  }
  if (s.submissions) {
    w.Key("submissions");
    w.Bool(true);
  }
  if (!s.basePaths.empty()) {
    w.Key("basePaths");
    w.StartArray();
    for (const std::string& path : s.basePaths) WriteString(w, path);
    w.EndArray();
  }
  if (s.ignoreIdentifiers) {
    w.Key("ignoreIdentifiers");
    w.Bool(true);
  }
  if (s.ignoreLiterals) {
    w.Key("ignoreLiterals");
    w.Bool(true);
  }
  // The walk's and the filters' options appear only when given, so a run
  // without them writes the same bytes as a krov that lacks them: reports
  // kept for comparison (a CI log, a baseline) do not change when an option
  // is added.
  if (!s.excludePatterns.empty()) {
    w.Key("exclude");
    w.StartArray();
    for (const std::string& pattern : s.excludePatterns) WriteString(w, pattern);
    w.EndArray();
  }
  if (s.useGitignore) {
    w.Key("gitignore");
    w.Bool(true);
  }
  if (s.honourMarkers) {
    w.Key("markers");
    w.Bool(true);
  }
  for (const auto& [name, file] : {std::pair<const char*, const std::string*>{"baseline", &s.baselineFile},
                                   {"writeBaseline", &s.writeBaselineFile},
                                   {"changedOnly", &s.changedOnlyFile}}) {
    if (file->empty()) continue;
    w.Key(name);
    WriteString(w, *file);
  }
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
  if (s.classWork) {
    w.Key("class");
    w.Bool(true);
  }
  if (s.showDuplication) {
    w.Key("duplication");
    w.Bool(true);
  }
  if (s.maxDuplication >= 0) {
    w.Key("maxDuplication");
    w.Double(s.maxDuplication / 100.0);
  }
  w.EndObject();
}

class JsonReport final : public ReportWriter {
 public:
  JsonReport(const Settings& runSettings, const SearchResults& runResults, OutputFile* file)
      : settings(runSettings), results(runResults), stream(file), writer(stream) {}

  void begin() override {}

  void summary() override {
    const RunStatistics& statistics = results.statistics;
    writer.StartObject();
    writer.Key("format");
    writer.String("krov-report");
    writer.Key("version");
    writer.Int(1);
    WriteSettings(writer, settings);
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
    if (statistics.acceptedDataSets >= 0) {
      writer.Key("dataSetsAccepted");
      writer.Int(statistics.acceptedDataSets);
    }
    if (statistics.unchangedDataSets >= 0) {
      writer.Key("dataSetsOutsideChanges");
      writer.Int(statistics.unchangedDataSets);
    }
    // Only with --max-files or --max-share, so reports without them keep
    // their members.
    if (statistics.fileLimit >= 0) {
      writer.Key("fileLimit");
      writer.Int(statistics.fileLimit);
      writer.Key("dataSetsLeftOutWidespread");
      writer.Int(statistics.widespreadDataSets);
    }
    // Only with --duplication or --max-duplication.
    if (results.duplication) {
      writer.Key("duplicatedLines");
      writer.Int64(results.duplication->duplicatedLines);
      writer.Key("linesSearched");
      writer.Int64(results.duplication->linesSearched);
      writer.Key("duplication");
      writer.Double(results.duplication->share());
    }
    if (!settings.omitRunDetails) {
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
      if (file.submission >= 0) {
        writer.Key("submission");
        writer.Int(file.submission);
      }
      if (file.group == kBaseGroup) {
        writer.Key("base");
        writer.Bool(true);
      }
      writer.EndObject();
    }
    writer.EndArray();
    if (!results.submissions.empty()) {
      writer.Key("submissions");
      writer.StartArray();
      for (const std::string& submission : results.submissions) {
        WriteString(writer, submission);
      }
      writer.EndArray();
    }
  }

  void exclusions() override {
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

  void beginDataSets(size_t) override {
    writer.Key("dataSets");
    writer.StartArray();
  }

  void dataSet(const DataSet& dataSet) override {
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
      WritePlaceMembers(writer, results, place);
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }

  void end() override {
    writer.EndArray();
    if (settings.pairRows >= 0) WritePairs();
    writer.EndObject();
    stream.Put('\n');
    stream.Flush();
  }

 private:
  void WritePairs() {
    writer.Key("pairs");
    writer.StartArray();
    const size_t shown = std::min(results.pairs.size(), static_cast<size_t>(settings.pairRows));
    for (size_t i = 0; i < shown; ++i) {
      const FilePair& p = results.pairs[i];
      writer.StartObject();
      writer.Key("of");
      writer.String(results.pairsOfSubmissions ? "submissions" : "files");
      WriteTextMember(writer, "a", PairMemberPath(results, p.fileA));
      WriteTextMember(writer, "b", PairMemberPath(results, p.fileB));
      writer.Key("similarity");
      writer.Double(p.similarity);
      for (const auto& [key, value] :
           {std::pair<const char*, int64_t>{"unitsA", p.unitsA}, {"unitsB", p.unitsB},
            {"sharedUnitsA", p.sharedUnitsA}, {"sharedUnitsB", p.sharedUnitsB},
            {"sharedLinesA", p.sharedLinesA}, {"sharedLinesB", p.sharedLinesB}}) {
        writer.Key(key);
        writer.Int64(value);
      }
      writer.Key("shareA");
      writer.Double(p.shareA);
      writer.Key("shareB");
      writer.Double(p.shareB);
      if (results.pairsWeighted) {
        writer.Key("weightedShareA");
        writer.Double(p.weightedShareA);
        writer.Key("weightedShareB");
        writer.Double(p.weightedShareB);
      }
      writer.Key("dataSets");
      writer.Int(p.dataSets);
      writer.Key("longestUnits");
      writer.Int(p.longestUnits);
      writer.Key("longestChars");
      writer.Int(p.longestChars);
      writer.EndObject();
    }
    writer.EndArray();
  }

  const Settings& settings;
  const SearchResults& results;
  ReportOutputStream stream;
  JsonWriter writer;
};

}  // namespace

void WritePlaceMembers(JsonWriter& writer, const SearchResults& results,
                       const Fingerprint& place) {
  WriteTextMember(writer, "path", PlacePath(results, place));
  writer.Key("line");
  writer.Int(place.line);
  writer.Key("endLine");
  writer.Int64(int64_t{place.line} + place.lineCount - 1);
  writer.Key("lines");
  writer.Int(place.lineCount);
  writer.Key("offset");
  writer.Int64(place.offset);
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

std::unique_ptr<ReportWriter> MakeJsonReportWriter(const Settings& settings,
                                                   const SearchResults& results,
                                                   OutputFile* file) {
  return std::make_unique<JsonReport>(settings, results, file);
}

}  // namespace krov
