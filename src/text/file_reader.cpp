#include "text/file_reader.h"

namespace krov {

int TextFileReader::open(const char*) { return -1; }  // stub
int TextFileReader::readChar(bool, int64_t&) { return -1; }  // stub
void TextFileReader::close() {}  // stub

}  // namespace krov
