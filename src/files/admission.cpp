#include "files/admission.h"

#include <utility>

#include "common/ascii.h"
#include "text/language.h"

namespace krov {
namespace {

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = AsciiUpper(c);
  return key;
}

// The language filter (-e) passes over files of other languages silently.
bool FilteredOut(Language language, const Settings& settings) {
  return settings.filterLanguage != Language::Unknown && language != settings.filterLanguage;
}

}  // namespace

namespace {

JobSink& PipelineUnless(JobSink* given, std::optional<FilePipeline>& pipeline, Search& search,
                        const Settings& settings) {
  if (given != nullptr) return *given;
  return pipeline.emplace(search, ReaderThreads(settings));
}

}  // namespace

Admission::Admission(const Settings& runSettings, Search& runSearch, JobSink* given)
    : settings(runSettings),
      search(runSearch),
      sink(PipelineUnless(given, pipeline, runSearch, runSettings)) {}

void Admission::admitFile(const std::string& folder, const std::string& name, uint8_t group) {
  FileJob job;
  job.path = folder + name;
  job.name = name;
  job.group = group;
  Language language = languageOfPath(job.path, settings.allLanguages, settings.filterLanguage);
  if (FilteredOut(language, settings)) return;
  if (settings.forcedLanguage != Language::Unknown) language = settings.forcedLanguage;
  job.language = language;
  ++search.results.statistics.examinedFiles;
  // Exclusions decided here still wait for their turn, so that the list
  // keeps the order in which the files were found.
  if (language == Language::Unknown) {
    job.toRead = false;
    job.reason = ExclusionReason::UnknownExtension;
    sink.submit(std::move(job));
    return;
  }
  // Base files take no name: students' files are named like the template's.
  const bool base = group == kBaseGroup;
  job.submission = settings.submissions && !base ? submissionOf(job.path) : -1;
  if (settings.excludeSameNameFiles && !base) {
    // Within a submission only: students' files share names across them.
    std::string key = job.submission < 0 ? NameKey(name)
                                         : std::to_string(job.submission) + '/' + NameKey(name);
    const auto taken = nameTable.find(key);
    if (taken != nameTable.end()) {
      job.toRead = false;
      job.reason = ExclusionReason::SameName;
      job.other = taken->second;
      sink.submit(std::move(job));
      return;
    }
    nameTable.emplace(std::move(key), job.path);
  }
  search.progress.fileFound();
  sink.submit(std::move(job));
}

void Admission::excludeFoundFile(const std::string& path, ExclusionReason reason) {
  if (FilteredOut(languageOfPath(path, settings.allLanguages, settings.filterLanguage), settings)) {
    return;
  }
  ++search.results.statistics.examinedFiles;
  excludeFolder(path, reason);
}

void Admission::excludeFolder(const std::string& path, ExclusionReason reason) {
  FileJob job;
  job.path = path;
  job.toRead = false;
  job.reason = reason;
  sink.submit(std::move(job));
}

// The entry directly under the path argument's folder that holds the file:
// a subfolder (with its trailing '/') or the file itself.
int32_t Admission::submissionOf(const std::string& path) {
  size_t end = path.size();
  if (path.compare(0, argumentFolder.size(), argumentFolder) == 0) {
    const size_t separator = path.find('/', argumentFolder.size());
    if (separator != std::string::npos) end = separator + 1;
  }
  const std::string submission = path.substr(0, end);
  const auto [entry, added] = submissionTable.emplace(
      submission, static_cast<int32_t>(search.results.submissions.size()));
  if (added) search.results.submissions.push_back(submission);
  return entry->second;
}

}  // namespace krov
