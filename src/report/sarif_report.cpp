/*
 * Turns the data sets into a SARIF log, written piece by piece as the calls arrive. beginDataSets
 * opens the root object, the runs array, the run and its results array and leaves them open;
 * dataSet adds one finished result; end closes the four levels from the inside out. The calls must
 * therefore come in that order, with the first and last made once each. The base directory copied
 * at the start decides whether a location is written as a relative or an absolute URI.
 */
#include "report/sarif_report.h"

#include <string>

#include "common/product_strings.h"
#include "report/json_output.h"
#include "report/place_path.h"

namespace krov {
namespace {

constexpr const char* kRuleId = "copied-text";
constexpr const char* kBaseId = "SRCROOT";

// Compares ASCII ranges itself because isalnum depends on the locale; bytes from 128 up thus count
// as reserved and get encoded.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

void WriteMessage(JsonWriter& w, const std::string& text) {
  w.Key("message");
  w.StartObject();
  w.Key("text");
  WriteString(w, text);
  w.EndObject();
}

class SarifReport final : public ReportWriter {
 public:
  SarifReport(const Settings& runSettings, const SearchResults& runResults)
      : settings(runSettings), results(runResults), w(stream) {}

  // Nothing is written before beginDataSets, so the log holds neither the counts nor the excluded
  // files.
  void begin() override {}
  void summary() override {}
  void exclusions() override {}

  void beginDataSets(size_t) override {
    // Copied here and not in the constructor, because the results may still be empty when the
    // writer is made.
    baseDirectory = results.baseDirectory;
    w.StartObject();
    w.Key("$schema");
    w.String("https://json.schemastore.org/sarif-2.1.0.json");
    w.Key("version");
    w.String("2.1.0");
    w.Key("runs");
    w.StartArray();
    w.StartObject();
    WriteTool();
    // Without run details the log names no folder of this machine, so two
    // runs over the same tree give the same bytes.
    if (!settings.omitRunDetails && !baseDirectory.empty()) {
      w.Key("originalUriBaseIds");
      w.StartObject();
      w.Key(kBaseId);
      w.StartObject();
      w.Key("uri");
      w.String(("file://" + EncodeUriPath(baseDirectory)).c_str());
      w.EndObject();
      w.EndObject();
    }
    w.Key("results");
    // Stays open for the dataSet calls; when none follows, end() closes it as an empty array.
    w.StartArray();
  }

  void dataSet(const DataSet& dataSet) override {
    // The data set must have at least one place: front() needs one, and the size minus one below
    // would wrap around at zero.
    const Fingerprint& first = dataSet.places.front();
    w.StartObject();
    w.Key("ruleId");
    w.String(kRuleId);
    w.Key("ruleIndex");
    // The index of the rule in the rules array of WriteTool, which holds just one; a rule put
    // before it there would shift this number.
    w.Int(0);
    w.Key("level");
    w.String("warning");
    const size_t others = dataSet.places.size() - 1;
    WriteMessage(w, "Copied text: " + std::to_string(first.lineCount) + " line(s), " +
                        std::to_string(first.chars) + " matching characters, also in " +
                        std::to_string(others) + (others == 1 ? " other place." : " other places."));
    w.Key("locations");
    w.StartArray();
    // -1 leaves the id out, since nothing refers to the result's own location.
    WriteLocation(first, -1);
    w.EndArray();
    if (others > 0) {
      w.Key("relatedLocations");
      w.StartArray();
      for (size_t i = 1; i < dataSet.places.size(); ++i) {
        // The index in the data set doubles as the id, so ids start at 1 and are unique within the
        // result.
        WriteLocation(dataSet.places[i], static_cast<int>(i));
      }
      w.EndArray();
    }
    w.Key("partialFingerprints");
    w.StartObject();
    w.Key("krovTextKey/v1");
    // Only the key and its check value go in; no path or line number is passed.
    w.String(TextKey(dataSet.key, dataSet.keyCheck).c_str());
    w.EndObject();
    w.EndObject();
  }

  void end() override {
    w.EndArray();   // results
    w.EndObject();  // the run
    w.EndArray();   // runs
    w.EndObject();
    stream.Put('\n');
    stream.Flush();
  }

 private:
  void WriteTool() {
    w.Key("tool");
    w.StartObject();
    w.Key("driver");
    w.StartObject();
    w.Key("name");
    w.String("krov");
    w.Key("version");
    w.String(LookupString("__STR_GET_EXE_VERSION_3").c_str());
    w.Key("rules");
    w.StartArray();
    w.StartObject();
    w.Key("id");
    w.String(kRuleId);
    w.Key("name");
    w.String("CopiedText");
    w.Key("shortDescription");
    w.StartObject();
    w.Key("text");
    w.String("Copied text.");
    w.EndObject();
    w.Key("fullDescription");
    w.StartObject();
    w.Key("text");
    w.String(
        "The same text stands in more than one place, once comments, string constants and "
        "white space are set aside.");
    w.EndObject();
    w.Key("defaultConfiguration");
    w.StartObject();
    w.Key("level");
    w.String("warning");
    w.EndObject();
    w.EndObject();
    w.EndArray();
    w.EndObject();
    w.EndObject();
  }

  // A place as a location; `id` below 0 for the result's own location.
  void WriteLocation(const Fingerprint& place, int id) {
    w.StartObject();
    if (id >= 0) {
      w.Key("id");
      w.Int(id);
    }
    w.Key("physicalLocation");
    w.StartObject();
    w.Key("artifactLocation");
    w.StartObject();
    const std::string& path = PlacePath(results, place);
    w.Key("uri");
    // Relative to the base directory when the path lies under it byte for
    // byte (the base is found ignoring letter case); absolute otherwise.
    if (!baseDirectory.empty() && path.compare(0, baseDirectory.size(), baseDirectory) == 0) {
      w.String(EncodeUriPath(path.substr(baseDirectory.size())).c_str());
      w.Key("uriBaseId");
      w.String(kBaseId);
    } else {
      w.String(("file://" + EncodeUriPath(path)).c_str());
    }
    w.EndObject();
    w.Key("region");
    w.StartObject();
    w.Key("startLine");
    w.Int(place.line < 1 ? 1 : place.line);
    w.Key("endLine");
    const int64_t endLine = int64_t{place.line} + place.lineCount - 1;
    w.Int64(endLine < place.line ? place.line : endLine);
    w.EndObject();
    w.EndObject();
    w.EndObject();
  }

  const Settings& settings;
  const SearchResults& results;
  std::string baseDirectory;
  // Must stay declared before w, which is constructed from it: members are initialised in the
  // order of declaration.
  ReportOutputStream stream;
  JsonWriter w;
};

}  // namespace

std::string EncodeUriPath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const char c : path) {
    // A plain char may be negative, and shifting it would give an index outside kHex. Byte 0xC3
    // splits into 12 and 3 and becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte) || byte == '/') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::unique_ptr<ReportWriter> MakeSarifReportWriter(const Settings& settings,
                                                    const SearchResults& results) {
  return std::make_unique<SarifReport>(settings, results);
}

}  // namespace krov
