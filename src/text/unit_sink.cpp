#include "text/unit_sink.h"

namespace krov {

CfgUser::CfgUser(const Settings& runSettings) {
  settings.forcedLanguage = runSettings.forcedLanguage;
  settings.filterLanguage = runSettings.filterLanguage;
  settings.reportType = runSettings.reportType;
  settings.minMatchUnits = runSettings.minMatchUnits;
  settings.reportSourceLines = runSettings.reportSourceLines;
  settings.excerptLineWidth = runSettings.excerptLineWidth;
  settings.reportLimit = runSettings.reportLimit;
  settings.ignoreLineBreaks = runSettings.ignoreLineBreaks;
  settings.recurseSubdirectories = runSettings.recurseSubdirectories;
  settings.compressWhiteSpaces = runSettings.compressWhiteSpaces;
  settings.listExcludedFiles = runSettings.listExcludedFiles;
  settings.showSettings = runSettings.showSettings;
  settings.showAllMatchPlaces = runSettings.showAllMatchPlaces;
  settings.skipComments = runSettings.skipComments;
  settings.excludeSameNameFiles = runSettings.excludeSameNameFiles;
  settings.skipStrings = runSettings.skipStrings;
  settings.preprocessOnly = runSettings.preprocessOnly;
  settings.omitRunDetails = runSettings.omitRunDetails;
  settings.outputFile = runSettings.outputFile;
  settings.sourcePathStart = runSettings.sourcePathStart;
}

}  // namespace krov
