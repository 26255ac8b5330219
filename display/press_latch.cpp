#include "display/press_latch.h"

void PressLatch::Report(uint8_t code, bool repeat) {
  port_ = code;
  const bool press = (code & 0x80) == 0;
  if (press && !repeat && unreadCount_ < MostUnread) unread_[unreadCount_++] = code;
}

uint8_t PressLatch::Read() {
  if (unreadCount_ == 0) return port_;
  const uint8_t press = unread_[0];
  --unreadCount_;
  for (size_t i = 0; i < unreadCount_; ++i) unread_[i] = unread_[i + 1];
  return press;
}

void PressLatch::Reset() {
  port_ = 0;
  unreadCount_ = 0;
}
