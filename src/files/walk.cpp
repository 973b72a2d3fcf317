#include "files/walk.h"

#include <vector>

#include "common/console.h"
#include "common/exit_codes.h"
#include "files/admission.h"
#include "files/path_filter.h"
#include "platform/file_system.h"

namespace krov {
namespace {

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// Hands every file of the listing that matches the mask to admission and
// counts the folder as scanned.
void AdmitFiles(Admission& admission, uint8_t group, const std::string& folder,
                const std::string& mask, const std::vector<DirectoryEntry>& listing,
                bool filterByMask, const PathFilter& filter) {
  for (const DirectoryEntry& entry : listing) {
    if (entry.isFolder) continue;
    if (filterByMask && !MatchesPattern(entry.name.c_str(), mask.c_str())) continue;
    ExclusionReason reason{};
    const WalkChoice choice = filter.choose(folder + entry.name, false, &reason);
    if (choice == WalkChoice::Take) {
      admission.admitFile(folder, entry.name, group);
    } else if (choice == WalkChoice::Exclude) {
      admission.excludeFoundFile(folder + entry.name, reason);
    }
  }
  admission.folderScanned();
}

// Everything below the folder: for each subfolder, first what lies below it,
// then its own files. Each folder is listed once and the listing serves both.
// Links to folders are not entered, so a link loop cannot make the walk endless.
// A folder the filter leaves out is not listed at all.
void WalkSubfolders(Admission& admission, uint8_t group, const std::string& folder,
                    const std::string& mask, const std::vector<DirectoryEntry>& listing,
                    PathFilter& filter) {
  for (const DirectoryEntry& entry : listing) {
    if (!entry.isFolder || entry.isLinkToFolder || IsDotEntry(entry.name)) continue;
    ExclusionReason reason{};
    const WalkChoice choice = filter.choose(folder + entry.name, true, &reason);
    if (choice == WalkChoice::Exclude) admission.excludeFolder(folder + entry.name + "/", reason);
    if (choice != WalkChoice::Take) continue;
    const std::string subfolder = folder + entry.name + "/";
    filter.enterFolder(subfolder);
    const std::vector<DirectoryEntry> subListing = SearchDirectory(subfolder, "*");
    WalkSubfolders(admission, group, subfolder, mask, subListing, filter);
    AdmitFiles(admission, group, subfolder, mask, subListing, true, filter);
    filter.leaveFolder();
  }
}

// Everything found before the invalid path is searched first, as it would
// have been had each file been read when it was found.
void ReportInvalidPath(Admission& admission, const std::string& path) {
  admission.finish();
  PrintMessageLine(kMessageInvalidPath);
  PrintMessageLine(path);
}

// Walks one path argument; true when it is invalid (reported here).
bool WalkPathArgument(Admission& admission, const Settings& settings,
                      const std::string& argument, uint8_t group) {
  std::string path = argument;
  bool isFolder = false;
  bool isFileName = false;
  if (!GetPathAttributes(path, &isFolder)) {
    if (path.find_first_of("*?") == std::string::npos) {
      ReportInvalidPath(admission, argument);
      return true;
    }
  } else if (isFolder) {
    if (!EndsInSeparator(path)) path.push_back('/');
    path.push_back('*');
  } else {
    isFileName = true;
  }

  std::string fullPath;
  if (!GetFullPath(path, &fullPath)) {
    ReportInvalidPath(admission, argument);
    return true;
  }
  const size_t lastSeparator = fullPath.rfind('/');
  const std::string mask = fullPath.substr(lastSeparator + 1);
  if (mask.empty()) {
    ReportInvalidPath(admission, argument);
    return true;
  }
  const std::string folder = fullPath.substr(0, lastSeparator + 1);
  admission.beginPathArgument(folder);

  if (!isFileName && settings.recurseSubdirectories) {
    // Both passes over the folder of the argument read one listing: the
    // files pass picks what matches the mask, the subfolders pass takes
    // every folder, as the two separate searches would.
    PathFilter filter(settings, folder);
    const std::vector<DirectoryEntry> listing = SearchDirectory(folder, "*");
    AdmitFiles(admission, group, folder, mask, listing, true, filter);
    WalkSubfolders(admission, group, folder, mask, listing, filter);
  } else {
    scanFolder(admission, group, false, folder, mask);
  }
  return false;
}

}  // namespace

bool collectFiles(const Settings& settings, Search& search, JobSink* sink) {
  Admission admission(settings, search, sink);
  // Base files first: the index then holds their text as theirs, whoever
  // else has it.
  for (const std::string& argument : settings.basePaths) {
    if (WalkPathArgument(admission, settings, argument, kBaseGroup)) return true;
  }
  for (size_t i = 0; i < settings.paths.size(); ++i) {
    const uint8_t group = static_cast<int32_t>(i) < settings.sourcePathStart ? 0 : 1;
    if (WalkPathArgument(admission, settings, settings.paths[i], group)) return true;
  }
  search.progress.walkDone();
  admission.finish();
  return false;
}

void scanFolder(Admission& admission, uint8_t group, bool subfoldersPass,
                std::string folder, const std::string& mask) {
  if (!EndsInSeparator(folder)) folder.push_back('/');
  PathFilter filter(admission.runSettings(), folder);
  if (subfoldersPass) {
    WalkSubfolders(admission, group, folder, mask, SearchDirectory(folder, "*"), filter);
  } else {
    AdmitFiles(admission, group, folder, mask, SearchDirectory(folder, mask), false, filter);
  }
}

}  // namespace krov
