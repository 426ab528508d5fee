#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"

namespace hosts {
namespace {

// A program polls in passes (mouse, then keys). Two key polls in a row that
// find nothing new, with no click left unread, mean it has seen everything and
// waits. A program that never reads the mouse cannot hold the script up forever.
constexpr int QuietPollsToWait = 2;
constexpr int QuietPollsIgnoringClicks = 1000;

}  // namespace

void HeadlessHost::Feed(const std::vector<ScriptEvent>& events) {
  if (pending_.empty()) {
    script_.insert(script_.end(), events.begin(), events.end());
  } else {
    pending_.push_back({events, {}, 0, KeyScriptParser()});
  }
}

void HeadlessHost::Feed(KeyScript script) {
  const ScriptLines lines = script.Lines();
  pending_.push_back({{}, std::move(script).TakeText(), 0, KeyScriptParser(lines)});
}

bool HeadlessHost::FeedScript(std::string_view script, std::string& error, ScriptLines lines) {
  KeyScriptReader reader(lines);
  reader.Take(script);
  std::optional<KeyScript> checked = reader.Finish();
  if (!checked) {
    error = reader.Error();
    return false;
  }
  Feed(std::move(*checked));
  return true;
}

bool HeadlessHost::Ready() {
  // A piece of text makes at most one event a byte: few enough to hold.
  constexpr std::size_t Piece = 4096;
  while (script_.empty() && !pending_.empty()) {
    Pending& next = pending_.front();
    std::vector<ScriptEvent> events = std::move(next.events);
    if (next.parsed < next.text.size()) {
      const std::size_t size = std::min(Piece, next.text.size() - next.parsed);
      next.parser.Take(std::string_view(next.text).substr(next.parsed, size), &events);
      next.parsed += size;
    }
    if (next.parsed == next.text.size()) pending_.pop_front();
    script_.insert(script_.end(), events.begin(), events.end());
  }
  return !script_.empty();
}

bool HeadlessHost::ScriptUsedUp() { return !Ready(); }

void HeadlessHost::Type(std::string_view script) {
  std::string error;
  if (!FeedScript(script, error)) throw std::invalid_argument(error);
}

void HeadlessHost::AtNextWait(std::function<void()> step) { steps_.push_back(std::move(step)); }

void HeadlessHost::ClearLogs() {
  port_writes_.clear();
  tones_.clear();
  mode_sets_.clear();
}

void HeadlessHost::Poll(platform::PollKind kind) {
  pace_.Waited();
  ++polls_;
  if (on_poll) on_poll(kind);
  if (kind == platform::PollKind::Mouse) return;
  if (platform::KeyBuffered()) {
    quiet_polls_ = 0;
    return;
  }
  // After a motion or a click the program gets one whole pass to see it
  // before the next event comes, as it would from a hand on a mouse.
  if (mouse_settling_) {
    mouse_settling_ = false;
    quiet_polls_ = 0;
    return;
  }
  if (DeliverNext()) {
    quiet_polls_ = 0;
    return;
  }
  ++quiet_polls_;
  const bool clicks_unread = platform::MouseReleasesPending();
  if ((quiet_polls_ >= QuietPollsToWait && !clicks_unread) ||
      quiet_polls_ >= QuietPollsIgnoringClicks) {
    quiet_polls_ = 0;
    ProgramWaits();
  }
}

// Delivers one event a poll, as a user types one key at a time; waits in the
// script let virtual time pass first.
bool HeadlessHost::DeliverNext() {
  for (;;) {
    while (Ready() && script_.front().kind == ScriptEvent::Kind::Wait) {
      const uint32_t ms = script_.front().milliseconds;
      script_.pop_front();
      platform::AdvanceTime(static_cast<platform::Micros>(ms) * 1000);
    }
    if (script_.empty()) return false;
    const ScriptEvent e = script_.front();
    if (e.kind == ScriptEvent::Kind::Motion && e.steps > 1) {
      --script_.front().steps;
    } else {
      script_.pop_front();
    }
    if (e.kind == ScriptEvent::Kind::Motion && !MovePointer(e)) {
      // The pointer is held at the edge (or there is no mouse): this step
      // changed nothing and each one after it would change nothing either.
      // The program reads input only in loops that poll until something
      // comes, so the passes they would have had are passes in which
      // nothing is new: the next event comes at once instead.
      if (e.steps > 1) script_.pop_front();
      continue;
    }
    mouse_settling_ = e.kind != ScriptEvent::Kind::Key;
    switch (e.kind) {
      case ScriptEvent::Kind::Key: platform::PushKey(e.key); break;
      case ScriptEvent::Kind::Press: platform::MouseButtonChange(e.button, true); break;
      case ScriptEvent::Kind::Release: platform::MouseButtonChange(e.button, false); break;
      case ScriptEvent::Kind::Click:
        platform::MouseButtonChange(e.button, true);
        platform::MouseButtonChange(e.button, false);
        break;
      case ScriptEvent::Kind::Motion:
      case ScriptEvent::Kind::Wait: break;
    }
    return true;
  }
}

bool HeadlessHost::MovePointer(const ScriptEvent& motion) {
  const platform::MouseState before = platform::Mouse();
  platform::MouseMotion(motion.dx, motion.dy);
  return platform::Mouse().x != before.x || platform::Mouse().y != before.y;
}

void HeadlessHost::ProgramWaits() {
  if (!steps_.empty()) {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return;
  }
  if (on_script_end) {
    on_script_end();
    return;
  }
  throw platform::HostExit{platform::ExitScriptUsedUp};
}

void HeadlessHost::TimeAdvanced() {
  pace_.Waited();
  if (on_time_advanced) on_time_advanced();
}

void HeadlessHost::CharacterWritten(uint8_t character, uint8_t replaced) {
  if (const platform::Micros t = pace_.CharacterWritten(character, replaced))
    platform::AdvanceTime(t);
}

void HeadlessHost::TextScreenCopying() {
  if (const platform::Micros t = pace_.TextScreenCopying()) platform::AdvanceTime(t);
}

void HeadlessHost::PortWritten(uint16_t port, uint8_t value) {
  if (keep_logs_) port_writes_.push_back({platform::Now(), port, value});
}

void HeadlessHost::ToneChanged(uint16_t hertz) {
  if (keep_logs_) tones_.push_back({platform::Now(), hertz});
}

void HeadlessHost::VideoModeSet(uint8_t mode) {
  if (keep_logs_) mode_sets_.push_back(mode);
}

Snapshot TakeSnapshot() { return output::CaptureScreen(); }

}  // namespace hosts
