/*
 * Streams the report as one JSON object while the caller walks through the ReportWriter calls. The
 * order matters, because each call leaves the document open for the next: summary opens the root
 * object and writes the settings, counts and files, exclusions adds its own array, beginDataSets
 * opens an array that each dataSet call extends, and end closes it, adds the pairs and closes the
 * root. The settings and results are held by reference and must outlive the writer.
 * WritePlaceMembers and ReportTypeKey are also visible outside, so a change to them can reach
 * other formats.
 */
#include "report/json_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "common/ascii.h"
#include "report/exclusion_text.h"
#include "report/json_output.h"
#include "report/place_path.h"
#include "report/settings_table.h"
#include "text/language.h"

namespace krov {
namespace {

// A setting's value as JSON.
struct JsonValue {
  // std::visit picks the overload by the type the value holds, so the JSON type of a setting
  // follows from its C++ type and not from its key.
  JsonWriter& w;
  void operator()(std::monostate) const { w.Null(); }
  void operator()(bool flag) const { w.Bool(flag); }
  void operator()(int32_t n) const { w.Int(n); }
  void operator()(const std::string& text) const { WriteString(w, text); }
  void operator()(const TextList& list) const {
    w.StartArray();
    for (const std::string& item : *list.items) WriteString(w, item);
    w.EndArray();
  }
  // null: no language forced, no filter.
  void operator()(Language language) const {
    if (language == Language::Unknown) {
      w.Null();
    } else {
      w.String(languageKey(language));
    }
  }
  void operator()(ReportType type) const { w.String(ReportTypeKey(type)); }
  void operator()(ReportFormat format) const { w.String(ReportFormatName(format)); }
  // The value counts hundredths, so 1250 is written as 12.5.
  void operator()(Hundredths percent) const { w.Double(percent.value / 100.0); }
};

// Member names and their order come from the settings table, so a new row there appears here
// without a change to this function, as long as JsonValue can take its type.
void WriteSettings(JsonWriter& w, const Settings& s) {
  w.Key("settings");
  w.StartObject();
  for (const SettingRow& row : SettingRows()) {
    const SettingValue value = row.value(s);
    // A WhenSet row is left out while it holds its plain value; other rows are written whatever
    // they hold.
    if (row.inJson == InJson::WhenSet && value == PlainValue(row, s)) continue;
    w.Key(row.key);
    std::visit(JsonValue{w}, value);
  }
  w.EndObject();
}

class JsonReport final : public ReportWriter {
 public:
  JsonReport(const Settings& runSettings, const SearchResults& runResults, OutputFile* file)
      : settings(runSettings), results(runResults), stream(file), writer(stream) {}

  // Nothing is written yet; the root object is opened by summary.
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
    // A negative count leaves the member out, while 0 is written, so a reader can tell "none" from
    // "not counted". The next two blocks follow the same rule.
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
    // The running time and the base directory can differ between runs over the same files, so this
    // setting leaves both out.
    if (!settings.omitRunDetails) {
      writer.Key("milliseconds");
      // Subtracting as unsigned 32-bit values gives the right span even when the clock wraps
      // between the two readings: a start of 0xFFFFFFF0 and an end of 0x10 give 32.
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
      // Skipped files leave no gap, so a position in this array is not the fileIndex of a place.
      // Places name their file by path instead.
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
      // Written only when true; a reader has to take a missing "base" as false.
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
      // "of" appears only for an exclusion that names another file.
      if (!exclusion.other.empty()) WriteTextMember(writer, "of", exclusion.other);
      writer.EndObject();
    }
    writer.EndArray();
  }

  // The count passed in is not needed, since a JSON array does not state its length up front.
  void beginDataSets(size_t) override {
    writer.Key("dataSets");
    writer.StartArray();
  }

  void dataSet(const DataSet& dataSet) override {
    writer.StartObject();
    writer.Key("key");
    writer.String(TextKey(dataSet.key, dataSet.keyCheck).c_str());
    writer.Key("chars");
    // "chars" and "units" here are those of the representative; each place below carries its own
    // counts, which may differ.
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

  // The data set array has to be closed before "pairs" can follow as a member of the root. The
  // newline goes straight to the stream because it lies outside the JSON value, and so only after
  // the root object is closed.
  void end() override {
    writer.EndArray();
    // A negative row count means no "pairs" member at all, and 0 gives an empty array. The test
    // also protects the cast to size_t in WritePairs, where a negative number would turn into a
    // huge limit.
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
      // The first entry spells out the pair type, and the braced entries after it take the same
      // one, so each count is written as a 64-bit number.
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
      // Weighted shares are written for all pairs or for none, as the flag belongs to the whole
      // result.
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
  // Must stay declared before the writer, which is constructed over it. Members are destroyed in
  // reverse order, so the stream's final flush comes after the writer is gone.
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
  // Reached only by a value outside the enumerators above.
  return "normal";
}

std::unique_ptr<ReportWriter> MakeJsonReportWriter(const Settings& settings,
                                                   const SearchResults& results,
                                                   OutputFile* file) {
  return std::make_unique<JsonReport>(settings, results, file);
}

}  // namespace krov
