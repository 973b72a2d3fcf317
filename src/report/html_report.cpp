/*
 * Writes the report as one HTML page that carries its own styles, scripts and data. The calls have
 * to come in the order summary, exclusions, beginDataSets, dataSet for each set, end. The early
 * ones write visible markup, while dataSet also records which files and lines the page needs; end
 * reads those lines from disk and writes them as JSON for the page's script. Paths and settings
 * pass through HtmlText on their way into markup, and JSON passes through ScriptDataStream.
 */
#include "report/html_report.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "report/exclusion_text.h"
#include "report/format.h"
#include "report/html_page_assets.h"
#include "report/json_output.h"
#include "report/json_report.h"
#include "report/line_reader.h"
#include "report/place_path.h"
#include "report/settings_table.h"
#include "text/language.h"

namespace krov {
namespace {

// Lines shown around each place, and the most of a line a page holds.
constexpr int32_t kContextLines = 3;
// A long place is shown by its first and last lines, as the text report's
// excerpts are, so that a page of big copies stays quick to open.
constexpr int64_t kHeadLines = 40;
constexpr int64_t kTailLines = 10;
// Counted in bytes, before the conversion to UTF-8. WriteFileText keeps the start of a longer line
// and drops the rest.
constexpr size_t kLongestLine = 2000;
// Pairs in the table, and files in the map.
constexpr size_t kTablePairs = 200;
// With 100 members the cells in WriteMap reach exactly their smallest size of 6, since 600 / 100
// is 6.
constexpr size_t kMapFiles = 100;
// The class page: its histogram's place, the pairs its clusters are drawn
// from, and the threshold it opens with.
constexpr int kHistogramLeft = 40;
// A multiple of the 20 bins in WriteClassSection, which gives bars of 30. With a remainder the
// last bar would end short of the axis, which is drawn at the full width.
constexpr int kHistogramWidth = 600;
// Bounds the JSON that WriteClassData embeds. The histogram still counts all pairs, so in a very
// large class it covers more pairs than the clusters do.
constexpr size_t kClusterPairs = 20000;
// Used for the slider's first value, the percentage beside it and the threshold line in the
// histogram, so that the three agree when the page opens.
constexpr int kDefaultClusterPercent = 50;

std::string Number(int64_t n) { return std::to_string(n); }

// Six decimals for sort keys and opacities, finer than the text shown beside them: 0.7786 and
// 0.7794 both read as 77.9% but still sort apart.
std::string Fraction(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", share);
  return text;
}

// A RapidJSON stream for JSON inside a script element: '<' becomes \u003c
// (it only stands inside strings), so no text can close the element or
// open a comment.
class ScriptDataStream {
 public:
  using Ch = char;
  explicit ScriptDataStream(ReportOutputStream& out) : out(out) {}
  // A JSON parser turns the escape back into '<', so the page's script receives the original text.
  void Put(char c) {
    if (c == '<') {
      out.Write("\\u003c");
    } else {
      out.Put(c);
    }
  }
  // RapidJSON's writer calls this when its root value is complete. It does nothing because more
  // markup follows each JSON element; end flushes the report stream once, after the last tag.
  void Flush() {}

 private:
  // Not owned. Several of these streams write into the one report stream in turn, so the JSON
  // lands between the surrounding tags in the order of the calls.
  ReportOutputStream& out;
};

// A setting as the page names it: its option, the upper-case placeholder
// in it (-DIGITS, -lLANG) given the value, and what it does.
std::string PageText(const SettingRow& row, const SettingValue& value) {
  std::string text = row.option;
  // Scans back over the capitals at the end: "-DIGITS" is cut to "-" and becomes "-5" for the
  // value 5. An option without such an ending stays as it is, and its value is not shown.
  size_t placeholder = text.size();
  while (placeholder > 0 && text[placeholder - 1] >= 'A' && text[placeholder - 1] <= 'Z') {
    --placeholder;
  }
  if (placeholder < text.size()) {
    text.resize(placeholder);
    // A value that is neither a number nor a language adds nothing, so the option then stands
    // without its placeholder.
    if (const int32_t* n = std::get_if<int32_t>(&value)) text += Number(*n);
    if (const Language* language = std::get_if<Language>(&value)) text += languageKey(*language);
  }
  if (row.effect != nullptr) text += std::string(" (") + row.effect + ")";
  return text;
}

// What differs from a plain run, as the options that say it.
std::vector<std::string> SettingsDifferences(const Settings& s) {
  std::vector<const SettingRow*> shown;
  for (const SettingRow& row : SettingRows()) {
    // Rows with a page order of zero or less stay off the page even when their value differs from
    // the plain one.
    if (row.pageOrder > 0) shown.push_back(&row);
  }
  std::sort(shown.begin(), shown.end(), [](const SettingRow* a, const SettingRow* b) {
    return a->pageOrder < b->pageOrder;
  });
  std::vector<std::string> differences;
  for (const SettingRow* row : shown) {
    const SettingValue value = row->value(s);
    if (value != PlainValue(*row, s)) differences.push_back(PageText(*row, value));
  }
  // Long options follow the sorted rows in the order they are stored, without a comparison against
  // a plain value.
  for (const std::string& option : s.longOptions) differences.push_back(option);
  return differences;
}

// One object writes one page. Page numbers, line ranges and recorded sets pile up from call to
// call and are not reset, so a second page needs a new object.
class HtmlReport final : public ReportWriter {
 public:
  HtmlReport(const Settings& runSettings, const SearchResults& runResults)
      : settings(runSettings), results(runResults) {}

  // The page starts in summary, which writes the doctype.
  void begin() override {}

  void summary() override {
    const RunStatistics& st = results.statistics;
    out.Write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    // A class page's own script and style are allowed beside the page's.
    const bool classPage = settings.classWork;
    // The policy blocks everything but the inline scripts and styles whose hash is listed. A hash
    // covers the exact bytes between the tags, so the constants have to be written without an
    // added space or line break. A further inline script or style needs its hash here, or the
    // browser ignores it. The JSON elements need none, as they are not run.
    out.Write("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
              "script-src " + CspHash(kPageScript) +
              (classPage ? " " + CspHash(kClassScript) : std::string()) +
              "; style-src " + CspHash(kPageStyle) +
              (classPage ? " " + CspHash(kClassStyle) : std::string()) + "\">\n");
    out.Write("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    out.Write("<title>krov report</title>\n<style>");
    out.Write(kPageStyle);
    out.Write("</style>\n");
    if (classPage) {
      out.Write("<style>");
      out.Write(kClassStyle);
      out.Write("</style>\n");
    }
    out.Write("</head>\n<body>\n<h1>krov report</h1>\n<p>Searched:");
    for (size_t i = 0; i < settings.paths.size(); ++i) {
      // Paths from this index on are the ones searched against, and 0 means there is no such
      // split. With a start of 2 the word stands between the second path and the third.
      if (settings.sourcePathStart != 0 && static_cast<int32_t>(i) == settings.sourcePathStart) {
        out.Write(" <span class=\"muted\">against</span>");
      }
      out.Write(" <span class=\"path\">" + HtmlText(settings.paths[i]) + "</span>");
    }
    out.Write("</p>\n");
    const std::vector<std::string> differences = SettingsDifferences(settings);
    out.Write("<p>Settings: ");
    if (differences.empty()) out.Write("the defaults");
    for (size_t i = 0; i < differences.size(); ++i) {
      out.Write((i == 0 ? "" : ", ") + HtmlText(differences[i]));
    }
    out.Write("</p>\n<table class=\"figures\" id=\"summary\">\n");
    Figure("Files examined", st.examinedFiles, "examined");
    Figure("Folders", st.folderCount, "folders");
    Figure("Files excluded", st.excludedCount(), "excluded");
    Figure("Files processed", st.processedFiles, "processed");
    Figure("Lines processed", st.processedLines, "lines");
    Figure("Similar fragments", st.fragmentCount, "fragments");
    Figure("Data sets", static_cast<int64_t>(results.reportOrder.size()), "data-sets");
    if (results.duplication) {
      Figure("Duplicated lines", results.duplication->duplicatedLines, "duplicated-lines");
      Figure("Lines searched", results.duplication->linesSearched, "lines-searched");
      std::string share = FormatPercent(results.duplication->share());
      // A negative limit means that none applies, and the share then stands alone. The limit is in
      // hundredths of a percent, so 250 reads as 2.5%.
      if (settings.maxDuplication >= 0) {
        share += results.duplication->above(settings.maxDuplication) ? " (above " : " (within ";
        share += FormatHundredths(settings.maxDuplication) + ")";
      }
      out.Write("<tr><td>Duplication</td><td class=\"num\" id=\"figure-duplication\">" +
                HtmlText(share) + "</td></tr>\n");
    }
    if (!settings.omitRunDetails) {
      // The unsigned 32-bit subtraction gives the right span even when the clock wraps during the
      // run: from 4294967290 to 10 it yields 16.
      Figure("Milliseconds", static_cast<uint32_t>(st.endClock) -
                                 static_cast<uint32_t>(st.startClock), "milliseconds");
      out.Write("<tr><td>Base directory</td><td class=\"path\">" +
                HtmlText(results.baseDirectory) + "</td></tr>\n");
    }
    out.Write("</table>\n");
  }

  void exclusions() override {
    const std::vector<Exclusion>& excluded = results.statistics.exclusions;
    if (excluded.empty()) return;
    out.Write("<details id=\"excluded\"><summary>" + Number(static_cast<int64_t>(excluded.size())) +
              " file(s) excluded</summary>\n<ul>\n");
    for (const Exclusion& exclusion : excluded) {
      out.Write("<li><span class=\"path\">" + HtmlText(exclusion.path) + "</span> " +
                ExclusionCode(exclusion.reason));
      if (!exclusion.other.empty()) {
        out.Write(" of <span class=\"path\">" + HtmlText(exclusion.other) + "</span>");
      }
      out.Write("</li>\n");
    }
    out.Write("</ul>\n</details>\n");
  }

  void beginDataSets(size_t reported) override {
    const std::vector<FilePair>& pairs = results.pairs;
    // Has to be set before the table and the map are written, and end relies on it again. All
    // three stop at this count, which keeps the "#pair-N" links in step with the pair list in the
    // JSON.
    tablePairs = std::min(pairs.size(), kTablePairs);
    if (settings.classWork) WriteClassSection();
    out.Write("<h2 id=\"pairs-title\">Pairs</h2>\n<p>" + Number(static_cast<int64_t>(pairs.size())) +
              (results.pairsOfSubmissions ? " pair(s) of submissions share text"
                                          : " pair(s) of files share text"));
    if (tablePairs < pairs.size()) {
      out.Write("; the first " + Number(static_cast<int64_t>(tablePairs)) + " are shown");
    }
    out.Write(". Click a heading to sort, a row to see its data sets.</p>\n");
    if (tablePairs > 0) WritePairTable();
    WriteMap();
    out.Write("<h2 id=\"datasets\">Data sets</h2>\n<p>" + Number(static_cast<int64_t>(reported)) +
              " data set(s), largest first.</p>\n<p id=\"filter\" hidden>Only the data sets of "
              "<span class=\"what\"></span>. <a href=\"#\">Show all</a></p>\n");
  }

  // Writes the heading of the data set and an empty view for the script to fill. The lines
  // themselves wait until end, because one file may serve many data sets and is then read just
  // once for all of them.
  void dataSet(const DataSet& dataSet) override {
    std::vector<int32_t> embedded;
    std::vector<std::pair<int32_t, const Fingerprint*>> places;
    for (const Fingerprint& place : dataSet.places) {
      const int32_t f = Embed(place.fileIndex);
      auto& spans = ranges[static_cast<size_t>(f)];
      const int64_t first = place.line;
      const int64_t last = int64_t{place.line} + place.lineCount - 1;
      if (last - first + 1 > kHeadLines + kTailLines) {
        spans.emplace_back(std::max<int64_t>(1, first - kContextLines), first + kHeadLines - 1);
        spans.emplace_back(last - kTailLines + 1, last + kContextLines);
      } else {
        spans.emplace_back(std::max<int64_t>(1, first - kContextLines), last + kContextLines);
      }
      embedded.push_back(f);
      places.emplace_back(f, &place);
    }
    // Several places can lie in the same file, so duplicates are removed before the files are
    // counted and listed. The places keep their own order and their duplicates.
    std::vector<int32_t> fileSet = embedded;
    std::sort(fileSet.begin(), fileSet.end());
    fileSet.erase(std::unique(fileSet.begin(), fileSet.end()), fileSet.end());

    // Taken before the set is added, so it is the set's position in the JSON, counted from 0. The
    // heading and the element's id count from 1.
    const size_t number = sets.size();
    // The pointers into dataSet.places are used again in end, so the caller must not move, reorder
    // or free the places before that call.
    sets.push_back(std::move(places));
    std::string filesAttribute;
    for (const int32_t f : fileSet) filesAttribute += (filesAttribute.empty() ? "" : " ") + Number(f);
    if (results.pairsOfSubmissions) {
      std::vector<int32_t> submissions;
      for (const int32_t f : fileSet) {
        const int32_t file = embeddedFiles[static_cast<size_t>(f)];
        submissions.push_back(results.files[static_cast<size_t>(file)].submission);
        // A copy left out of the search shares its original's data sets.
        for (const WholeFileCopy& copy : results.copies) {
          if (copy.original == file) submissions.push_back(copy.submission);
        }
      }
      std::sort(submissions.begin(), submissions.end());
      submissions.erase(std::unique(submissions.begin(), submissions.end()), submissions.end());
      // The "s" in front keeps submission 3 apart from file 3, since both kinds stand in the same
      // attribute, as in "3 7 s3".
      for (const int32_t k : submissions) filesAttribute += " " + SubmissionKey(k);
    }
    out.Write("<details class=\"ds\" id=\"ds-" + Number(static_cast<int64_t>(number + 1)) +
              "\" data-set=\"" + Number(static_cast<int64_t>(number)) + "\" data-files=\"" +
              filesAttribute + "\"" + (number == 0 ? " open" : "") + "><summary>#" +
              Number(static_cast<int64_t>(number + 1)) + ": " +
              Number(static_cast<int64_t>(dataSet.places.size())) + " places in " +
              Number(static_cast<int64_t>(fileSet.size())) + " file(s), up to " +
              Number(dataSet.representative.chars) + " matching characters (" +
              Number(dataSet.representative.lineCount) + " lines)");
    // A few names in the heading; the page's script lists every place
    // when the data set is opened, so a big report stays small.
    for (size_t i = 0; i < fileSet.size() && i < 3; ++i) {
      const int32_t file = embeddedFiles[static_cast<size_t>(fileSet[i])];
      const std::string& path = results.files[static_cast<size_t>(file)].path;
      // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
      // shown.
      out.Write((i == 0 ? ": <span class=\"path\">" : ", <span class=\"path\">") +
                HtmlText(path.substr(path.find_last_of('/') + 1)) + "</span>");
    }
    if (fileSet.size() > 3) out.Write(", ...");
    out.Write("</summary>\n");
    out.Write("<div class=\"view\"></div>\n</details>\n");
  }

  // Data comes before the code that reads it: an inline script runs as soon as the browser reaches
  // it, so the JSON elements have to stand above the page's script, and the class data above the
  // class script.
  void end() override {
    // Each file's lines in an element of its own, parsed only when a place
    // in it is shown: a big report opens without reading them all.
    for (size_t f = 0; f < embeddedFiles.size(); ++f) {
      out.Write("<script type=\"application/json\" id=\"file-" + Number(static_cast<int64_t>(f)) +
                "\">");
      // Each element gets a writer of its own, because a RapidJSON writer produces a single root
      // value.
      ScriptDataStream fileStream(out);
      rapidjson::Writer<ScriptDataStream> fileWriter(fileStream);
      WriteFileText(fileWriter, f);
      out.Write("</script>\n");
    }
    out.Write("<script type=\"application/json\" id=\"krov-data\">");
    ScriptDataStream stream(out);
    rapidjson::Writer<ScriptDataStream> w(stream);
    w.StartObject();
    w.Key("context");
    w.Int(kContextLines);
    w.Key("paths");
    if (results.pairsOfSubmissions) {
      // By name, not position: the files' numbers, then the submissions'.
      w.StartObject();
      // The keys are the same page numbers that name the "file-N" elements, written as text;
      // submissions then add keys such as "s0".
      for (size_t f = 0; f < embeddedFiles.size(); ++f) {
        w.Key(Number(static_cast<int64_t>(f)).c_str());
        const std::string path = ToValidUtf8(results.files[static_cast<size_t>(embeddedFiles[f])].path);
        w.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
      }
      for (size_t k = 0; k < results.submissions.size(); ++k) {
        w.Key(SubmissionKey(static_cast<int32_t>(k)).c_str());
        const std::string path = ToValidUtf8(ShownPath(results, results.submissions[k]));
        w.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
      }
      w.EndObject();
    } else {
      // Here the position in the array is the page number, because embeddedFiles is in the order
      // in which Embed gave the numbers out.
      w.StartArray();
      for (const int32_t file : embeddedFiles) {
        const std::string path = ToValidUtf8(results.files[static_cast<size_t>(file)].path);
        w.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
      }
      w.EndArray();
    }
    w.Key("sets");
    w.StartArray();
    for (const auto& places : sets) {
      w.StartArray();
      for (const auto& [f, place] : places) {
        w.StartArray();
        w.Int(f);
        w.Int(place->line);
        w.Int64(int64_t{place->line} + place->lineCount - 1);
        w.EndArray();
      }
      w.EndArray();
    }
    w.EndArray();
    // In the order and number of the table's rows, so entry N belongs to the link "#pair-N".
    w.Key("pairs");
    w.StartArray();
    if (results.pairsOfSubmissions) {
      // The page names a submission "s" and its index, beside its files'
      // numbers in each data set's files, so a pair filters as files do.
      for (size_t i = 0; i < tablePairs; ++i) {
        w.StartArray();
        for (const int32_t side : {results.pairs[i].fileA, results.pairs[i].fileB}) {
          w.String(SubmissionKey(side).c_str());
        }
        w.EndArray();
      }
    } else {
      for (size_t i = 0; i < tablePairs; ++i) {
        w.StartArray();
        w.Int(Embed(results.pairs[i].fileA));
        w.Int(Embed(results.pairs[i].fileB));
        w.EndArray();
      }
    }
    w.EndArray();
    w.EndObject();
    out.Write("</script>\n<script>");
    out.Write(kPageScript);
    out.Write("</script>\n");
    if (settings.classWork) {
      WriteClassData();
      out.Write("<script>");
      out.Write(kClassScript);
      out.Write("</script>\n");
    }
    out.Write("</body>\n</html>\n");
    out.Flush();
  }

 private:
  // Name and id go into the markup unescaped, so they have to be plain literals without special
  // characters.
  void Figure(const char* name, int64_t value, const char* id) {
    out.Write(std::string("<tr><td>") + name + "</td><td class=\"num\" id=\"figure-" + id + "\">" +
              Number(value) + "</td></tr>\n");
  }

  // The page's number for a file of the table, given at its first use.
  int32_t Embed(int32_t fileIndex) {
    // An existing entry is left alone, so a file keeps the number it got first. embeddedFiles and
    // ranges grow together: entry N of each describes page number N.
    const auto [at, added] =
        embeddedIndex.emplace(fileIndex, static_cast<int32_t>(embeddedFiles.size()));
    if (added) {
      embeddedFiles.push_back(fileIndex);
      ranges.emplace_back();
    }
    return at->second;
  }

  void WritePairTable() {
    // A class page shows each side's weighted share beside its plain one.
    const bool weighted = results.pairsWeighted;
    out.Write(std::string("<table class=\"sortable\" id=\"pair-table\">\n<thead><tr><th>Rank</th><th>File A</th>"
              "<th>File B</th><th>Similarity</th><th>Lines of A</th><th>Share of A</th>") +
              (weighted ? "<th>Weighted share of A</th>" : "") + "<th>Lines of B</th><th>Share of B</th>" +
              (weighted ? "<th>Weighted share of B</th>" : "") +
              "<th>Data sets</th><th>Longest (units)</th></tr></thead>\n<tbody>\n");
    for (size_t i = 0; i < tablePairs; ++i) {
      const FilePair& p = results.pairs[i];
      const std::string a = ShownPath(results, PairMemberPath(results, p.fileA));
      const std::string b = ShownPath(results, PairMemberPath(results, p.fileB));
      // Links count from 0, as the pair list in the JSON does, while the rank that the reader sees
      // counts from 1.
      const std::string link = "#pair-" + Number(static_cast<int64_t>(i));
      out.Write("<tr><td class=\"num\" data-v=\"" + Number(static_cast<int64_t>(i + 1)) + "\">" +
                "<a href=\"" + link + "\">" + Number(static_cast<int64_t>(i + 1)) + "</a></td>");
      out.Write("<td class=\"path\" data-v=\"" + HtmlText(a) + "\">" + HtmlText(a) + "</td>");
      out.Write("<td class=\"path\" data-v=\"" + HtmlText(b) + "\">" + HtmlText(b) + "</td>");
      Cell(Fraction(p.similarity), FormatPercent(p.similarity));
      Cell(Number(p.sharedLinesA), Number(p.sharedLinesA));
      Cell(Fraction(p.shareA), FormatPercent(p.shareA));
      if (weighted) Cell(Fraction(p.weightedShareA), FormatPercent(p.weightedShareA));
      Cell(Number(p.sharedLinesB), Number(p.sharedLinesB));
      Cell(Fraction(p.shareB), FormatPercent(p.shareB));
      if (weighted) Cell(Fraction(p.weightedShareB), FormatPercent(p.weightedShareB));
      Cell(Number(p.dataSets), Number(p.dataSets));
      Cell(Number(p.longestUnits), Number(p.longestUnits));
      out.Write("</tr>\n");
    }
    out.Write("</tbody>\n</table>\n");
  }

  // Below the base directory a path is shown from there: the table reads
  // better, and the summary names the base.
  static std::string ShownPath(const SearchResults& results, const std::string& path) {
    const std::string& base = results.baseDirectory;
    // A path equal to the base is left whole, so that cutting never leaves an empty text. With the
    // base "/w/" the path "/w/a/x.c" becomes "a/x.c".
    if (!base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0) {
      return path.substr(base.size());
    }
    return path;
  }

  // The first argument is the raw value for sorting, the second what the reader sees. Neither is
  // escaped, so this takes formatted numbers only; cells with paths are written separately,
  // through HtmlText.
  void Cell(const std::string& value, const std::string& text) {
    out.Write("<td class=\"num\" data-v=\"" + value + "\">" + text + "</td>");
  }

  // The data-files attributes, the path keys and the pair list all take their keys from here,
  // because they have to match as text for a pair to find its data sets.
  static std::string SubmissionKey(int32_t submission) {
    return "s" + Number(static_cast<int64_t>(submission));
  }

  // A file's name, or a submission's (its folder's name without the '/').
  static std::string MapName(const SearchResults& results, int32_t member) {
    std::string path = PairMemberPath(results, member);
    // Nothing follows the last slash of "w/one/", so the name would come out empty. Without that
    // slash it is "one".
    if (results.pairsOfSubmissions && !path.empty() && path.back() == '/') path.pop_back();
    return path.substr(path.find_last_of('/') + 1);
  }

  // A matrix of the files (or submissions) of the best pairs; a cell's colour is the pair's
  // similarity and a click shows its data sets.
  void WriteMap() {
    std::vector<int32_t> files;
    std::map<int32_t, size_t> position;
    for (size_t i = 0; i < tablePairs && files.size() < kMapFiles; ++i) {
      for (const int32_t f : {results.pairs[i].fileA, results.pairs[i].fileB}) {
        // The size is tested first, so that no member enters position without a row once the map
        // is full. When a single row is left, a pair with two new members gets only its first one
        // in, and the drawing loop below passes over that pair.
        if (files.size() < kMapFiles && position.emplace(f, files.size()).second) {
          files.push_back(f);
        }
      }
    }
    out.Write("<h2 id=\"map-title\">Map</h2>\n");
    if (files.empty()) {
      out.Write("<p>No files share text.</p>\n");
      return;
    }
    const size_t n = files.size();
    // Ten members would give 60 and are held to 24, and 50 members give 12. The return above keeps
    // n from being zero in the division.
    const size_t cell = std::max<size_t>(6, std::min<size_t>(24, 600 / n));
    // A class page names each member by as much of its path as tells it
    // from the others; other pages by the last name alone.
    std::vector<std::string> names;
    if (settings.classWork) names = MemberNames(files);
    for (const int32_t f : files) {
      if (!settings.classWork) names.push_back(MapName(results, f));
    }
    size_t longestName = 0;
    for (size_t i = 0; i < n; ++i) {
      const std::string& path = names[i];
      // The length after the last slash. Without a slash find_last_of gives npos, and the unsigned
      // arithmetic wraps round to the full length.
      longestName = std::max(longestName, std::min<size_t>(36, path.size() - path.find_last_of('/') - 1));
    }
    if (settings.classWork) {
      // These names may contain slashes and are drawn whole, up to 36 bytes, so the full length
      // counts instead of the last part.
      for (const std::string& name : names) longestName = std::max(longestName, std::min<size_t>(36, name.size()));
    }
    // Room for the names on both axes, at 7 units for a character and 12 to spare: a longest name
    // of 10 gives 82.
    const size_t label = 12 + 7 * longestName;
    const size_t size = label + n * cell + 10;
    out.Write("<p>The files of the best pairs (at most " + Number(kMapFiles) +
              "); darker cells share more.</p>\n<svg id=\"map\" xmlns=\"http://www.w3.org/2000/svg\" "
              "width=\"" + Number(static_cast<int64_t>(size)) + "\" height=\"" +
              Number(static_cast<int64_t>(size)) + "\">\n");
    for (size_t i = 0; i < n; ++i) {
      const std::string& path = PairMemberPath(results, files[i]);
      const std::string& name = names[i];
      const std::string y = Number(static_cast<int64_t>(label + i * cell + cell - 2));
      // The name is cut before it is escaped, so the cut cannot fall inside an escape. The title
      // keeps the full path for the reader who hovers over it.
      out.Write("<text x=\"" + Number(static_cast<int64_t>(label - 4)) + "\" y=\"" + y +
                "\" text-anchor=\"end\"><title>" + HtmlText(path) + "</title>" +
                HtmlText(name.substr(0, 36)) + "</text>\n");
      const std::string x = Number(static_cast<int64_t>(label + i * cell + cell - 2));
      out.Write("<text transform=\"translate(" + x + " " + Number(static_cast<int64_t>(label - 4)) +
                ") rotate(-90)\"><title>" + HtmlText(path) + "</title>" +
                HtmlText(name.substr(0, 36)) + "</text>\n");
    }
    for (size_t i = 0; i < tablePairs; ++i) {
      const FilePair& p = results.pairs[i];
      const auto a = position.find(p.fileA);
      const auto b = position.find(p.fileB);
      if (a == position.end() || b == position.end()) continue;
      // Even a similarity near 0 keeps an opacity of 0.15 and stays visible, and 0.5 gives 0.575.
      // The value goes into a presentation attribute, because the policy written in summary would
      // block an inline style attribute.
      const std::string shade = Fraction(0.15 + 0.85 * p.similarity);
      const std::string title =
          HtmlText(PairMemberPath(results, p.fileA)) + " and " +
          HtmlText(PairMemberPath(results, p.fileB)) + ": " + FormatPercent(p.similarity);
      // Similarity has no direction, so a pair fills its own cell and the mirrored one, both with
      // the same link and title.
      for (const auto& [row, column] : {std::pair{a->second, b->second}, std::pair{b->second, a->second}}) {
        out.Write("<a href=\"#pair-" + Number(static_cast<int64_t>(i)) + "\"><rect x=\"" +
                  Number(static_cast<int64_t>(label + column * cell)) + "\" y=\"" +
                  Number(static_cast<int64_t>(label + row * cell)) + "\" width=\"" +
                  Number(static_cast<int64_t>(cell - 1)) + "\" height=\"" +
                  Number(static_cast<int64_t>(cell - 1)) + "\" fill=\"#c0392b\" fill-opacity=\"" +
                  shade + "\"><title>" + title + "</title></rect></a>\n");
      }
    }
    out.Write("</svg>\n");
  }

  // The members' names on a class page: as much of each path (below the
  // base directory) as tells it from the others.
  std::vector<std::string> MemberNames(const std::vector<int32_t>& members) const {
    std::vector<std::string> paths;
    // Both callers count on one name for each member in the order given: WriteMap takes names by
    // row, and the pairs in WriteClassData refer to them by position.
    for (const int32_t m : members) paths.push_back(ShownPath(results, PairMemberPath(results, m)));
    return DistinctNames(paths);
  }

  // How alike the pairs are (a histogram: honest work ends where the copies
  // begin), and the clusters the page's script draws for a threshold the
  // reader moves.
  void WriteClassSection() {
    const std::vector<FilePair>& pairs = results.pairs;
    const char* what = results.pairsOfSubmissions ? "submissions" : "files";
    out.Write("<h2 id=\"class\">Class</h2>\n<div id=\"class-overview\">\n<p class=\"note\">" +
              Number(static_cast<int64_t>(pairs.size())) + " pair(s) of " + what +
              " by similarity, in steps of 5%; bar heights grow with the logarithm of the "
              "count, so that a few copies stand out beside many honest pairs.</p>\n");
    constexpr int kBins = 20;
    int64_t counts[kBins] = {};
    for (const FilePair& p : pairs) {
      // A similarity of 0.52 gives 10.4 and falls into bin 10, from 50% to 55%. Exactly 1 gives 20
      // and is clamped into the last bin, which is why that bin's title says inclusive.
      ++counts[std::min(kBins - 1, std::max(0, static_cast<int>(p.similarity * kBins)))];
    }
    const int64_t most = *std::max_element(counts, counts + kBins);
    const int left = kHistogramLeft, width = kHistogramWidth, top = 14, height = 150;
    const int bar = width / kBins;
    out.Write("<svg id=\"histogram\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
              Number(left + width + 20) + "\" height=\"" + Number(top + height + 34) + "\">\n");
    for (int b = 0; b < kBins; ++b) {
      // Besides leaving out empty bars, this keeps the division below from running when there are
      // no pairs and the largest count is 0.
      if (counts[b] == 0) continue;
      // With 1000 pairs in the fullest bin, a bin with one pair gets log 2 / log 1001, about 0.1,
      // and so 15 of the 150 units. In a linear scale it would be next to invisible.
      const double scale = std::log1p(static_cast<double>(counts[b])) /
                           std::log1p(static_cast<double>(most));
      const int h = std::max(1, static_cast<int>(scale * height + 0.5));
      const int x = left + b * bar;
      out.Write("<rect class=\"bar\" x=\"" + Number(x + 1) + "\" y=\"" + Number(top + height - h) +
                "\" width=\"" + Number(bar - 2) + "\" height=\"" + Number(h) + "\"><title>" +
                Number(counts[b]) + " pair(s) from " + Number(b * 5) + "% to " +
                (b + 1 == kBins ? std::string("100% inclusive") : Number((b + 1) * 5) + "%") +
                "</title></rect>\n<text class=\"count\" x=\"" + Number(x + bar / 2) + "\" y=\"" +
                Number(top + height - h - 3) + "\" text-anchor=\"middle\">" + Number(counts[b]) +
                "</text>\n");
    }
    out.Write("<line class=\"axis\" x1=\"" + Number(left) + "\" y1=\"" + Number(top + height) +
              "\" x2=\"" + Number(left + width) + "\" y2=\"" + Number(top + height) + "\"/>\n");
    for (int tick = 0; tick <= 100; tick += 25) {
      const int x = left + width * tick / 100;
      out.Write("<text x=\"" + Number(x) + "\" y=\"" + Number(top + height + 14) +
                "\" text-anchor=\"middle\">" + Number(tick) + "%</text>\n");
    }
    out.Write("<text x=\"" + Number(left + width / 2) + "\" y=\"" + Number(top + height + 30) +
              "\" text-anchor=\"middle\">similarity</text>\n");
    // The same mapping as for the axis labels: 50% lies at 40 + 300 = 340. WriteClassData passes
    // the left edge and the width on to the script, so a change to this mapping concerns both.
    const int at = left + width * kDefaultClusterPercent / 100;
    out.Write("<line id=\"hist-threshold\" class=\"threshold\" x1=\"" + Number(at) + "\" y1=\"" +
              Number(top - 4) + "\" x2=\"" + Number(at) + "\" y2=\"" + Number(top + height) +
              "\"><title>the clusters' threshold</title></line>\n</svg>\n");
    out.Write("<p id=\"cluster-control\"><label for=\"cluster-threshold\">Clusters: " +
              std::string(what) + " joined by pairs at least this similar</label> "
              "<input type=\"range\" id=\"cluster-threshold\" min=\"0\" max=\"100\" step=\"1\" "
              "value=\"" + Number(kDefaultClusterPercent) + "\"> <span id=\"cluster-value\">" +
              Number(kDefaultClusterPercent) + "%</span></p>\n<p id=\"cluster-summary\" "
              "class=\"note\"></p>\n<ol id=\"clusters\"></ol>\n</div>\n");
  }

  // The pairs the clusters are drawn from, best first, and their members'
  // names; only the script reads them.
  void WriteClassData() {
    const std::vector<FilePair>& pairs = results.pairs;
    const size_t count = std::min(pairs.size(), kClusterPairs);
    std::vector<int32_t> members;
    std::map<int32_t, int32_t> position;
    for (size_t i = 0; i < count; ++i) {
      for (const int32_t m : {pairs[i].fileA, pairs[i].fileB}) {
        // A member's number is its index in members at the moment it is added, and thus also its
        // index in the list of names.
        if (position.emplace(m, static_cast<int32_t>(members.size())).second) members.push_back(m);
      }
    }
    out.Write("<script type=\"application/json\" id=\"krov-class\">");
    ScriptDataStream stream(out);
    rapidjson::Writer<ScriptDataStream> w(stream);
    w.StartObject();
    w.Key("histogram");
    w.StartObject();
    w.Key("left");
    w.Int(kHistogramLeft);
    w.Key("width");
    w.Int(kHistogramWidth);
    w.EndObject();
    w.Key("names");
    w.StartArray();
    for (const std::string& name : MemberNames(members)) {
      const std::string text = ToValidUtf8(name);
      w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    w.EndArray();
    w.Key("pairs");
    w.StartArray();
    for (size_t i = 0; i < count; ++i) {
      w.StartArray();
      // Both lookups find an entry, because the first loop ran over the same pairs. For a missing
      // member, operator[] would insert 0 and so point at the first name.
      w.Int(position[pairs[i].fileA]);
      w.Int(position[pairs[i].fileB]);
      // Whole thousandths, rounded to the nearest, keep a long list short: 0.7786 becomes 779.
      w.Int(static_cast<int>(pairs[i].similarity * 1000 + 0.5));
      w.EndArray();
    }
    w.EndArray();
    w.EndObject();
    out.Write("</script>\n");
  }

  // The lines of the file that the page's places need, read once.
  template <class Writer>
  void WriteFileText(Writer& w, size_t f) {
    const FileRecord& file = results.files[static_cast<size_t>(embeddedFiles[f])];
    std::vector<std::pair<int64_t, int64_t>>& spans = ranges[f];
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int64_t, int64_t>> merged;
    for (const auto& span : spans) {
      // Overlapping and adjoining spans are joined: 97 to 139 and 140 to 150 give 97 to 150. At
      // least one line then lies between two spans, so one forward pass with a single open span is
      // enough.
      if (!merged.empty() && span.first <= merged.back().second + 1) {
        // The maximum matters when a later span ends inside the earlier one, which must not become
        // shorter.
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    // The result is a list of runs, each with its first line number and then the texts of its
    // lines. A file that cannot be opened gives an empty list, so its element still holds valid
    // JSON.
    w.StartArray();
    RawFile raw;
    if (!merged.empty() && raw.open(file.path.c_str())) {
      LineReader reader(raw);
      std::string piece;
      std::string line;
      int64_t number = 1;
      size_t span = 0;
      bool open = false;
      bool more = true;
      // Stops after the last line that is needed, so the rest of a long file is not gone through.
      while (more && span < merged.size()) {
        // A physical line may come in several pieces; only its start is kept.
        line.clear();
        bool complete = false;
        while (!complete) {
          if (!reader.readLine(piece)) {
            more = false;
            break;
          }
          // Pieces past the limit are still read, but not kept, until the line end comes.
          // Otherwise a long line would count as several, and the numbers after it would no longer
          // match the places.
          if (line.size() < kLongestLine) line.append(piece, 0, kLongestLine - line.size());
          complete = !piece.empty() && piece.back() == '\n';
        }
        // A last line without a line end also clears more, but it has text and is still written
        // below. This leaves the loop only when nothing at all was read.
        if (line.empty() && !more) break;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (number >= merged[span].first) {
          if (!open) {
            w.StartArray();
            w.Int64(number);
            w.StartArray();
            open = true;
          }
          // Converted after the cut at kLongestLine, because that counts bytes and can split a
          // character.
          const std::string text = ToValidUtf8(line);
          w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
          if (number == merged[span].second) {
            // Closes the list of texts first, then the run that holds it.
            w.EndArray();
            w.EndArray();
            open = false;
            ++span;
          }
        }
        ++number;
      }
      // The file ended inside a span, as it does when the context lines reach past its last line.
      // Both arrays still have to be closed to keep the JSON well formed.
      if (open) {
        w.EndArray();
        w.EndArray();
      }
    }
    w.EndArray();
  }

  const Settings& settings;
  const SearchResults& results;
  ReportOutputStream out;
  size_t tablePairs = 0;
  std::map<int32_t, int32_t> embeddedIndex;  // file table index -> page number
  std::vector<int32_t> embeddedFiles;        // page number -> file table index
  std::vector<std::vector<std::pair<int64_t, int64_t>>> ranges;  // lines each file needs
  // One entry for each data set, in the order of the dataSet calls, with the page number of each
  // place's file.
  std::vector<std::vector<std::pair<int32_t, const Fingerprint*>>> sets;
};

}  // namespace

// Both kinds of quotes are escaped, so the result fits element text and attribute values alike.
// The input is gone through once, so the ampersand of an escape is not escaped again.
std::string HtmlText(std::string_view bytes) {
  const std::string valid = ToValidUtf8(bytes);
  std::string text;
  text.reserve(valid.size());
  for (const char c : valid) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      case '\'': text += "&#39;"; break;
      default: text += c;
    }
  }
  return text;
}

// Gives the form that a policy expects, single quotes included: the Base64 of the raw digest
// bytes, not of their hex text. The buffer has room for OpenSSL's longest digest, and length tells
// how much of it SHA-256 filled, which is 32 bytes.
std::string CspHash(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return "'sha256-" +
         Base64(std::string_view(reinterpret_cast<const char*>(digest), length)) + "'";
}

// The writer keeps references to both arguments, so they have to outlive it.
std::unique_ptr<ReportWriter> MakeHtmlReportWriter(const Settings& settings,
                                                   const SearchResults& results) {
  return std::make_unique<HtmlReport>(settings, results);
}

}  // namespace krov
