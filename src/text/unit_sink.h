#pragma once
// What the normaliser feeds: a sink of units (lines or words) that keeps its
// own copy of the run settings.
#include <cstdint>

#include "common/settings.h"

namespace krov {

class CfgUser {
 public:
  // Copies every setting but the path list, which nothing downstream reads
  // and which can be long when a shell expands a mask.
  explicit CfgUser(const CoreSettings& runSettings);

  CoreSettings settings;
};

class BasicRingBuffer : public CfgUser {
 public:
  using CfgUser::CfgUser;
  virtual ~BasicRingBuffer() = default;

  // One unit in file order: 1-based line number, byte offset of its first
  // character, and `length` bytes of text valid only during the call.
  virtual void pushUnit(int32_t lineNumber, int64_t offset, const char* text,
                        int32_t length) = 0;
  // A unit between krov:off and krov:on (--markers): part of the text like
  // any other, but no window that holds it may start or extend a fragment.
  virtual void pushMarkedUnit(int32_t lineNumber, int64_t offset, const char* text,
                              int32_t length) {
    pushUnit(lineNumber, offset, text, length);
  }
};

}  // namespace krov
