#pragma once
// One data set's section of the report in the chosen style.
#include "search/data_set.h"
#include "search/fingerprint.h"

namespace krov {

// Writes the section; may reorder the places (brief, normal, verbose).
void ReportDataSet(DataSet& dataSet);
void AddPlaceToList(const Fingerprint& place);
void ReportPlaceFull(const Fingerprint& place, int index);

}  // namespace krov
