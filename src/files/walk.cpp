#include "files/walk.h"

#include <vector>

#include "common/console.h"
#include "files/admission.h"
#include "files/path_filter.h"
#include "platform/file_system.h"
#include "search/search_state.h"

namespace krov {
namespace {

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

// Hands every file of the listing that matches the mask to admission and
// counts the folder as scanned.
void AdmitFiles(const Settings& settings, uint8_t group, const std::string& folder,
                const std::string& mask, const std::vector<DirectoryEntry>& listing,
                bool filterByMask, const PathFilter& filter) {
  for (const DirectoryEntry& entry : listing) {
    if (entry.isFolder) continue;
    if (filterByMask && !MatchesPattern(entry.name.c_str(), mask.c_str())) continue;
    ExclusionReason reason{};
    const WalkChoice choice = filter.choose(folder + entry.name, false, &reason);
    if (choice == WalkChoice::Take) {
      admitFile(folder, entry.name, group, settings);
    } else if (choice == WalkChoice::Exclude) {
      excludeFoundFile(folder + entry.name, reason, settings);
    }
  }
  ++searchState.statistics.folderCount;
}

// Everything below the folder: for each subfolder, first what lies below it,
// then its own files. Each folder is listed once and the listing serves both.
// Links to folders are not entered, so a link loop cannot make the walk endless.
// A folder the filter leaves out is not listed at all.
void WalkSubfolders(const Settings& settings, uint8_t group, const std::string& folder,
                    const std::string& mask, const std::vector<DirectoryEntry>& listing,
                    PathFilter& filter) {
  for (const DirectoryEntry& entry : listing) {
    if (!entry.isFolder || entry.isLinkToFolder || IsDotEntry(entry.name)) continue;
    ExclusionReason reason{};
    const WalkChoice choice = filter.choose(folder + entry.name, true, &reason);
    if (choice == WalkChoice::Exclude) {
      searchState.statistics.recordExclusion(folder + entry.name + "/", reason);
    }
    if (choice != WalkChoice::Take) continue;
    const std::string subfolder = folder + entry.name + "/";
    filter.enterFolder(subfolder);
    const std::vector<DirectoryEntry> subListing = SearchDirectory(subfolder, "*");
    WalkSubfolders(settings, group, subfolder, mask, subListing, filter);
    AdmitFiles(settings, group, subfolder, mask, subListing, true, filter);
    filter.leaveFolder();
  }
}

void ReportInvalidPath(const std::string& path) {
  PrintMessageLine("Invalid path specified:");
  PrintMessageLine(path);
}

}  // namespace

bool collectFiles(const Settings& settings) {
  activeSettings = settings;
  for (size_t i = 0; i < settings.paths.size(); ++i) {
    const std::string& argument = settings.paths[i];
    const uint8_t group = static_cast<int32_t>(i) < settings.sourcePathStart ? 0 : 1;

    std::string path = argument;
    bool isFolder = false;
    bool isFileName = false;
    if (!GetPathAttributes(path, &isFolder)) {
      if (path.find_first_of("*?") == std::string::npos) {
        ReportInvalidPath(argument);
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
      ReportInvalidPath(argument);
      return true;
    }
    const size_t lastSeparator = fullPath.rfind('/');
    const std::string mask = fullPath.substr(lastSeparator + 1);
    if (mask.empty()) {
      ReportInvalidPath(argument);
      return true;
    }
    const std::string folder = fullPath.substr(0, lastSeparator + 1);

    if (!isFileName && settings.recurseSubdirectories) {
      // Both passes over the folder of the argument read one listing: the
      // files pass picks what matches the mask, the subfolders pass takes
      // every folder, as the two separate searches would.
      PathFilter filter(settings, folder);
      const std::vector<DirectoryEntry> listing = SearchDirectory(folder, "*");
      AdmitFiles(settings, group, folder, mask, listing, true, filter);
      WalkSubfolders(settings, group, folder, mask, listing, filter);
    } else {
      scanFolder(settings, group, false, folder, mask);
    }
  }
  return false;
}

void scanFolder(const Settings& settings, uint8_t group, bool subfoldersPass,
                std::string folder, const std::string& mask) {
  if (!EndsInSeparator(folder)) folder.push_back('/');
  PathFilter filter(settings, folder);
  if (subfoldersPass) {
    WalkSubfolders(settings, group, folder, mask, SearchDirectory(folder, "*"), filter);
  } else {
    AdmitFiles(settings, group, folder, mask, SearchDirectory(folder, mask), false, filter);
  }
}

}  // namespace krov
