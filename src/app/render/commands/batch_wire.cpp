/*
 * Packs reports into bytes for a pipe and unpacks them however the reads split them, the
 * eight-byte header telling where each record ends.
 */
#include "app/render/commands/batch_wire.h"

#include <cstring>

namespace app {

std::string Record(const Finished& finished) {
  std::string record(8, '\0');
  const auto length = static_cast<uint32_t>(finished.stats.size());
  std::memcpy(record.data(), &finished.index, 4);
  std::memcpy(record.data() + 4, &length, 4);
  return record + finished.stats;
}

void TakeRecords(std::string& buffer, std::vector<Finished>& out) {
  std::size_t at = 0;
  while (buffer.size() - at >= 8) {
    Finished f;
    uint32_t length = 0;
    std::memcpy(&f.index, buffer.data() + at, 4);
    std::memcpy(&length, buffer.data() + at + 4, 4);
    // The header stays in the buffer too, and is read again once more bytes have come.
    if (buffer.size() - at - 8 < length) break;
    f.stats = buffer.substr(at + 8, length);
    out.push_back(std::move(f));
    at += 8 + length;
  }
  buffer.erase(0, at);
}

}  // namespace app
