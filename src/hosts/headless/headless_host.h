// The headless host: no screen, no sound, virtual time. Input comes from a
// script, queued ahead or fed between steps; what the program shows and
// plays is kept for whoever asks (tests, `render`, the --screen-out file).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/pc_pace.h"
#include "hosts/headless/key_script.h"
#include "output/vga_screen.h"
#include "platform/bios.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "platform/timing.h"

namespace hosts {

class HeadlessHost : public platform::Host {
 public:
  struct PortWrite {
    platform::Micros at;
    uint16_t port;
    uint8_t value;
  };
  struct ToneChange {
    platform::Micros at;
    uint16_t hertz;  // 0: off
  };

  // Appends to the script. FeedScript returns false (with error) for a bad script.
  void Feed(const std::vector<ScriptEvent>& events);
  void Feed(KeyScript script);
  bool FeedScript(std::string_view script, std::string& error,
                  ScriptLines lines = ScriptLines::None);
  // For tests: FeedScript that must succeed.
  void Type(std::string_view script);

  // Runs step the next time the program waits for input with the script used
  // up. Steps run in the order given; a step may feed more input. When the
  // program waits and no step is left, on_script_end runs, which by default
  // ends the program with platform::ExitScriptUsedUp.
  void AtNextWait(std::function<void()> step);
  std::function<void()> on_script_end;

  // Called at every poll, before anything is delivered.
  std::function<void(platform::PollKind)> on_poll;
  // Called whenever emulated time has moved on (a delay, a busy-wait iteration).
  std::function<void()> on_time_advanced;

  // The logs of port writes, tones and mode sets grow with every sound the
  // program makes, so they are kept only for whoever asks (tests do).
  void KeepLogs(bool keep = true) { keep_logs_ = keep; }
  const std::vector<PortWrite>& PortWrites() const { return port_writes_; }
  const std::vector<ToneChange>& Tones() const { return tones_; }
  const std::vector<uint8_t>& ModeSets() const { return mode_sets_; }
  uint64_t Polls() const { return polls_; }
  bool ScriptUsedUp();
  void ClearLogs();

  // Under Pace::Pc the program's work moves the virtual clock as it would
  // have taken on a PC; in real time it stays instant. Instant by default.
  void SetPace(Pace pace) { pace_.Set(pace); }

  void Poll(platform::PollKind kind) override;
  void TimeAdvanced() override;
  void CharacterWritten(uint8_t character, uint8_t replaced) override;
  void TextScreenCopying() override;
  void PortWritten(uint16_t port, uint8_t value) override;
  void ToneChanged(uint16_t hertz) override;
  void VideoModeSet(uint8_t mode) override;

 private:
  // Text of the script still to be parsed, in the order fed, with events fed
  // as such behind it kept in line.
  struct Pending {
    std::vector<ScriptEvent> events;
    std::string text;
    std::size_t parsed = 0;
    KeyScriptParser parser;
  };

  bool DeliverNext();
  // One step of a motion; false when it did not move the pointer.
  static bool MovePointer(const ScriptEvent& motion);
  void ProgramWaits();
  // Parses more of the script when no event is ready; false when none is left.
  bool Ready();

  std::deque<ScriptEvent> script_;
  std::deque<Pending> pending_;
  std::deque<std::function<void()>> steps_;
  std::vector<PortWrite> port_writes_;
  std::vector<ToneChange> tones_;
  std::vector<uint8_t> mode_sets_;
  bool keep_logs_ = false;
  int quiet_polls_ = 0;
  bool mouse_settling_ = false;
  uint64_t polls_ = 0;
  PcPace pace_;
};

// What the machine shows at one moment.
using Snapshot = output::ScreenState;
Snapshot TakeSnapshot();

}  // namespace hosts
