#include "platform/message_box.h"

#include <unistd.h>

#include <string>

#include "platform/status_line.h"

namespace krov {

void ShowMessageBox(std::string_view title, std::string_view text) {
  // The process ends after the message: no line may be drawn over it.
  EndStatusLines();
  std::string line;
  line.reserve(title.size() + text.size() + 3);
  line.append(title).append(": ").append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

}  // namespace krov
