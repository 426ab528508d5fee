/*
 * Answers questions about file name patterns without listing the names they give. TellsApart needs
 * only the fields present and the range of generations. CanCoincide splits both patterns into
 * atoms, wraps each in a Reader, and walks the two together over the characters both accept,
 * looking for a point where both end. It compares plain characters, so callers pass patterns
 * through CanonicalPattern first, as InDescriptorFolder does for its own test.
 */
#include "app/render/commands/name_patterns.h"

#include <unistd.h>

#include <bitset>
#include <set>
#include <utility>
#include <vector>

#include "output/destinations.h"

namespace app {
namespace {

// The spellings that ExpandFileName in landscape_files.cpp replaces; the two must agree, or names
// would be checked that are not the ones written.
constexpr std::string_view GenerationField = "{n}";
constexpr std::string_view SeedField = "{seed}";
// The width of the "%08X" that ExpandFileName prints.
constexpr int SeedDigits = 8;

// A pattern as the characters it can hold, one atom at a time.
struct Atom {
  enum class Kind : uint8_t { Char, Generation, Seed } kind = Kind::Char;
  char c = 0;
};

// Scans in the same order as ExpandFileName, so the same characters count as a field in both.
std::vector<Atom> Atoms(const std::string& pattern) {
  std::vector<Atom> atoms;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, GenerationField.size(), GenerationField) == 0) {
      atoms.push_back({Atom::Kind::Generation});
      i += GenerationField.size();
    } else if (pattern.compare(i, SeedField.size(), SeedField) == 0) {
      atoms.push_back({Atom::Kind::Seed});
      i += SeedField.size();
    } else {
      atoms.push_back({Atom::Kind::Char, pattern[i++]});
    }
  }
  return atoms;
}

// Zero has one digit, as it is printed; 10 gives 2 and 999 gives 3.
int Digits(uint32_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

using Chars = std::bitset<256>;

Chars Range(char from, char to) {
  Chars chars;
  // An int counter, because an unsigned char could not pass 255 to end the loop.
  for (int c = static_cast<unsigned char>(from); c <= static_cast<unsigned char>(to); ++c) {
    chars.set(static_cast<std::size_t>(c));
  }
  return chars;
}

// Where a reading of a pattern stands: at an atom, and inside a field how
// many of its characters it has read (-1 for a generation that read "0").
struct Position {
  std::size_t atom = 0;
  int read = 0;
  // The order has no meaning of its own; the std::set in CanCoincide needs one.
  auto operator<=>(const Position&) const = default;
};

// A pattern as an automaton over the characters of the names it gives.
class Reader {
 public:
  // Only the digit counts of the range are kept: 95 to 120 gives shortest 2 and longest 3, and so
  // reads any number of two or three digits. This can find a coincidence that the exact numbers
  // would not give, but does not miss one. Zero is left to zero_, so shortest_ starts from 1.
  Reader(std::vector<Atom> atoms, const Generations& generations)
      : atoms_(std::move(atoms)),
        zero_(generations.first == 0),
        shortest_(Digits(generations.first == 0 ? 1 : generations.first)),
        longest_(Digits(generations.last)) {}

  // The positions reached without reading: a field whose end may come.
  std::vector<Position> Closure(Position p) const {
    // With generations 1 to 120, after one digit of {n} the number may be over or go on, so both
    // the place in the field and the one after it are returned.
    std::vector<Position> out{p};
    while (p.atom < atoms_.size() && Ends(p)) {
      p = {p.atom + 1, 0};
      out.push_back(p);
    }
    return out;
  }

  bool AtEnd(const Position& p) const { return p.atom == atoms_.size(); }

  // The characters that can come next, and where each leads.
  Chars Next(const Position& p) const {
    // Tested first, as there is no atom to look up at the end.
    if (AtEnd(p)) return {};
    const Atom& a = atoms_[p.atom];
    switch (a.kind) {
      case Atom::Kind::Char:
        return p.read == 0 ? Chars().set(static_cast<unsigned char>(a.c)) : Chars();
      case Atom::Kind::Seed:
        return p.read < SeedDigits ? Range('0', '9') | Range('A', 'F') : Chars();
      case Atom::Kind::Generation:
        if (p.read < 0 || p.read >= longest_) return {};
        if (p.read > 0) return Range('0', '9');
        // Numbers are printed without leading zeros, so a first 0 is possible only when generation
        // 0 is in the range.
        return zero_ ? Range('0', '9') : Range('1', '9');
    }
    return {};
  }

  // c must be one of the characters Next(p) gives, which also means p is not at the end. A 0 that
  // opens a generation leads to -1, from which no digit follows and the field can only close.
  Position Step(const Position& p, char c) const {
    const Atom& a = atoms_[p.atom];
    if (a.kind == Atom::Kind::Char) return {p.atom + 1, 0};
    if (a.kind == Atom::Kind::Generation && p.read == 0 && c == '0') return {p.atom, -1};
    return {p.atom, p.read + 1};
  }

 private:
  bool Ends(const Position& p) const {
    const Atom& a = atoms_[p.atom];
    if (a.kind == Atom::Kind::Seed) return p.read == SeedDigits;
    if (a.kind == Atom::Kind::Generation)
      return p.read < 0 || (p.read >= shortest_ && p.read <= longest_);
    return false;
  }

  std::vector<Atom> atoms_;
  bool zero_;
  int shortest_, longest_;
};

bool HasField(const std::string& pattern, std::string_view field) {
  return pattern.find(field) != std::string::npos;
}

}  // namespace

bool TellsApart(const std::string& pattern, const Generations& generations) {
  if (HasField(pattern, GenerationField)) return true;
  if (!HasField(pattern, SeedField)) return generations.first == generations.last;
  // Reached with {seed} alone, where only generations 0 and 1 share a seed: 1 to 50 passes, 0 to 0
  // passes, 0 to 3 does not.
  return generations.first > 0 || generations.last == 0;
}

bool CanCoincide(const std::string& a, const std::string& b, const Generations& generations) {
  const Reader x(Atoms(a), generations), y(Atoms(b), generations);
  // Every pair of positions the two readings can reach on one name.
  std::set<std::pair<Position, Position>> seen;
  std::vector<std::pair<Position, Position>> queue;
  // Each pair is queued once, and positions are finite in number, so the search ends even though
  // the patterns may give a vast number of names.
  const auto visit = [&](const Position& p, const Position& q) {
    for (const Position& pc : x.Closure(p)) {
      for (const Position& qc : y.Closure(q)) {
        if (seen.insert({pc, qc}).second) queue.emplace_back(pc, qc);
      }
    }
  };
  visit({}, {});
  while (!queue.empty()) {
    const auto [p, q] = queue.back();
    queue.pop_back();
    if (x.AtEnd(p) && y.AtEnd(q)) return true;
    const Chars both = x.Next(p) & y.Next(q);
    // For "a{n}" and "a1{n}" over 1 to 20, "a1" leaves the first inside its number and the second
    // about to start one; a 2 then lets both end, on "a12".
    for (int c = 0; c < 256; ++c) {
      if (both.test(static_cast<std::size_t>(c)))
        visit(x.Step(p, static_cast<char>(c)), y.Step(q, static_cast<char>(c)));
    }
  }
  return false;
}

std::string CanonicalPattern(const std::string& pattern) {
  // npos is the largest size_t, so the minimum is the earlier field, or npos when there is none.
  const std::size_t field = std::min(pattern.find(GenerationField), pattern.find(SeedField));
  const std::size_t slash =
      field == std::string::npos ? pattern.rfind('/') : pattern.rfind('/', field);
  // Only the part before the first field can be resolved, as later folders depend on the
  // landscape: "out/{seed}/./x.png" has folder "out" and the rest "{seed}/./x.png", which becomes
  // "{seed}/x.png".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : pattern.substr(0, slash);
  std::string canonical = output::CanonicalName(folder);
  if (canonical.empty() || canonical.back() != '/') canonical += '/';
  // The rest, part by part, without empty or "." parts.
  const std::string rest = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::string parts;
  for (std::size_t start = 0; start <= rest.size();) {
    // The last part has no slash after it, so its end is capped at the length; start then passes
    // the length and the loop ends.
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string part = rest.substr(start, end - start);
    if (!part.empty() && part != ".") parts += (parts.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return canonical + parts;
}

bool InDescriptorFolder(const std::string& pattern) {
  const std::string canonical = CanonicalPattern(pattern);
  // Resolving links turns /proc/self into the folder of this process's number, so that form is
  // tested too. The closing slash keeps a folder whose name merely begins with "fd" from matching.
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  return canonical.rfind(own, 0) == 0 || canonical.rfind("/proc/self/fd/", 0) == 0 ||
         canonical.rfind("/proc/thread-self/fd/", 0) == 0;
}

}  // namespace app
