#pragma once
// Decides whether a file found by the walk takes part, and hands it on to be
// read; what reading gives is committed in the order the files were found.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/settings.h"
#include "search/file_pipeline.h"
#include "search/search.h"

namespace krov {

class Admission {
 public:
  // Reads on settings.jobs threads, or on as many as there are processors
  // for this process when none was given, into the search; both must
  // outlive the admission. Given a sink, hands the files to it instead.
  Admission(const Settings& settings, Search& search, JobSink* sink = nullptr);

  // The folder (with its trailing '/') of the path argument being walked:
  // with --submissions, the first name below it is the submission of a file.
  void beginPathArgument(const std::string& folder) { argumentFolder = folder; }
  void admitFile(const std::string& folder, const std::string& name, uint8_t group);
  // A file the walk found and left out (a pattern or an ignore file):
  // counted as examined and listed, unless the language filter passes it
  // over. A folder left out is listed, not counted. Both wait for their
  // turn behind the files found before them.
  void excludeFoundFile(const std::string& path, ExclusionReason reason);
  void excludeFolder(const std::string& path, ExclusionReason reason);
  // A folder whose files were all handed on: counted in the summary.
  void folderScanned() { ++search.results.statistics.folderCount; }
  const Settings& runSettings() const { return settings; }
  // Commits every file admitted so far: the search is then complete up to
  // here. Throws what reading a file threw.
  void finish() { sink.finish(); }

 private:
  const Settings& settings;
  Search& search;
  // Upper-cased file name -> path of the first file that took it. A name
  // stays taken even when that file is later dropped as a copy, and the
  // message then names that file's path: no index into the file table is
  // kept, since the record it pointed to may be gone.
  std::unordered_map<std::string, std::string> nameTable;
  // Submission path -> index into the search's submissions.
  std::unordered_map<std::string, int32_t> submissionTable;
  std::string argumentFolder;
  std::optional<FilePipeline> pipeline;  // unless a sink was given
  JobSink& sink;

  int32_t submissionOf(const std::string& path);
};

}  // namespace krov
