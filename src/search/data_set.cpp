#include "search/data_set.h"

namespace krov {

void JoinDataSet(uint32_t, const Fingerprint&, const Fingerprint&) {}  // stub
void AddPlace(DataSet&, const Fingerprint&) {}  // stub
void OrderDataSets() {}  // stub
bool DataSetBefore(const DataSet&, const DataSet&) { return false; }  // stub

}  // namespace krov
