#include "files/walk.h"

namespace krov {

bool collectFiles(const Settings& settings) {
  activeSettings = settings;
  return false;  // stub
}
void scanFolder(const Settings&, uint8_t, bool, std::string, const std::string&) {}  // stub

}  // namespace krov
