// Pieces made on many threads reach the sink in order, whichever is done
// first; only a few are held at once; a sink that takes no more stops the
// making.
#include "output/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

namespace {

// A piece whose making takes longer the earlier it is, so that later ones
// are done first where threads allow.
std::string Piece(std::size_t index, std::size_t count) {
  uint64_t work = 0;
  for (std::size_t i = 0; i < (count - index) * 2000; ++i) work = work * 31 + i;
  return std::to_string(index) + (work == 42 ? "!" : "") + ";";
}

TEST(Pieces, ReachTheSinkInOrderOnAnyNumberOfThreads) {
  for (const std::size_t count : {0u, 1u, 7u, 500u}) {
    std::string expected;
    for (std::size_t i = 0; i < count; ++i) expected += Piece(i, count);
    for (const unsigned threads : {0u, 1u, 2u, 8u}) {
      SCOPED_TRACE(std::to_string(count) + " pieces on " + std::to_string(threads));
      output::StringSink sink;
      ASSERT_TRUE(output::WritePieces(sink, count, threads, [&](std::size_t i, std::string& out) {
        EXPECT_TRUE(out.empty());
        out = Piece(i, count);
      }));
      EXPECT_EQ(sink.contents, expected);
    }
  }
}

// Counts the pieces made but not yet written.
class CountingSink : public output::ByteSink {
 public:
  explicit CountingSink(std::size_t fail_at = SIZE_MAX) : fail_at_(fail_at) {}
  bool Write(std::string_view) override {
    if (written_ == fail_at_) return false;
    ++written_;
    --held;
    return true;
  }
  std::atomic<int> held{0};
  std::atomic<int> most{0};
  std::atomic<std::size_t> made{0};

  void Made() {
    ++made;
    const int now = ++held;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {}
  }

 private:
  std::size_t fail_at_;
  std::size_t written_ = 0;
};

TEST(Pieces, OnlyAFewAreHeldAtOnce) {
  constexpr unsigned Threads = 4;
  CountingSink sink;
  ASSERT_TRUE(output::WritePieces(sink, 2000, Threads, [&](std::size_t i, std::string& out) {
    out = Piece(i % 50, 50);
    sink.Made();
  }));
  EXPECT_EQ(sink.made, 2000u);
  EXPECT_LE(sink.most, static_cast<int>(4 * Threads));
}

TEST(Pieces, ASinkThatTakesNoMoreStopsTheMaking) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    CountingSink sink(10);
    EXPECT_FALSE(output::WritePieces(sink, 100000, threads, [&](std::size_t, std::string& out) {
      out = "x";
      sink.Made();
    }));
    EXPECT_LE(sink.made, 10u + 1 + 4 * threads);
  }
}

TEST(Pieces, SectionsFollowEachOtherEmptyOnesToo) {
  const std::vector<output::Section> sections = {
      {3, [](std::size_t i, std::string& out) { out = "a" + std::to_string(i); }},
      {0, [](std::size_t, std::string& out) { out = "never"; }},
      {2, [](std::size_t i, std::string& out) { out = "b" + std::to_string(i); }},
  };
  output::StringSink sink;
  ASSERT_TRUE(output::WriteSections(sink, sections, 3));
  EXPECT_EQ(sink.contents, "a0a1a2b0b1");
}

}  // namespace
