// The keyboard port's byte as the hosts with a window emulate it: the last
// key event's set-1 byte, except that a press is held until one read of the
// port has seen it, so that a key tapped between two frames (as on-screen
// keyboards and remote desktops send them) is not lost. Shared by the
// desktop, Windows and web hosts.
#pragma once
#include <cstddef>
#include <cstdint>

class PressLatch {
 public:
  // One event: a make code (a press) or a make code with bit 7 set (a
  // release). A repeat of a held key adds no press to be read.
  void Report(uint8_t code, bool repeat);
  // One read: the oldest press not yet read, or else the last event's byte
  // (0 before any).
  uint8_t Read();
  void Reset();

 private:
  // A PC keyboard's own buffer holds 16 bytes; presses beyond that are lost,
  // as they are there.
  static constexpr size_t MostUnread = 16;
  uint8_t port_ = 0;
  uint8_t unread_[MostUnread] = {};
  size_t unreadCount_ = 0;
};
