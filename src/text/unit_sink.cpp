/*
 * Gives each sink its own settings, fixed when it is constructed.
 */
#include "text/unit_sink.h"

namespace krov {

CfgUser::CfgUser(const CoreSettings& runSettings) : settings(runSettings) {}

}  // namespace krov
