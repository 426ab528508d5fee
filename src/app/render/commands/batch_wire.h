// What a batch's worker tells the batch through its pipe: one record for
// each landscape it finished, or one that says what it could not write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A finished landscape's index in the batch and its statistics line (empty
// without --stats); or FailedIndex and the line that says what could not be
// written.
inline constexpr uint32_t FailedIndex = UINT32_MAX;
struct Finished {
  uint32_t index = 0;
  std::string stats;
};

// The record's bytes: the index and the line's length, in the machine's own
// order (both ends are this program on this machine), then the line.
std::string Record(const Finished& finished);

// Takes the whole records at the front of buffer, leaving a partial one.
void TakeRecords(std::string& buffer, std::vector<Finished>& out);

}  // namespace app
