// How kettlebarn.exe reads its command line: the intro, or Windows'
// screensaver in any of the forms its starters use.
#include "windows/start_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const wchar_t* commandLine;
  bool namedAsScreenSaver;
  StartRole role;
  uint32_t window;
};

const char* Name(StartRole role) {
  switch (role) {
    case StartRole::Intro: return "intro";
    case StartRole::ScreenSaver: return "screensaver";
    case StartRole::Preview: return "preview";
    case StartRole::Settings: return "settings";
  }
  return "?";
}

TEST(StartRequest, ReadsEveryFormOfTheScreenSaverSwitches) {
  const Case cases[] = {
      {L"kettlebarn.scr /s", true, StartRole::ScreenSaver, 0},
      {L"kettlebarn.scr /S", true, StartRole::ScreenSaver, 0},
      {L"kettlebarn.scr -s", true, StartRole::ScreenSaver, 0},
      {L"kettlebarn.exe /s", false, StartRole::ScreenSaver, 0},
      {L"KETTLE~1.SCR\t/s ", true, StartRole::ScreenSaver, 0},
      {L"kettlebarn.scr /p 1234", true, StartRole::Preview, 1234},
      {L"kettlebarn.scr /p:1234", true, StartRole::Preview, 1234},
      {L"kettlebarn.scr /P1234", true, StartRole::Preview, 1234},
      {L"kettlebarn.scr -p   65644", true, StartRole::Preview, 65644},
      {L"kettlebarn.scr /p 4294967295", true, StartRole::Preview, 4294967295u},
      {L"kettlebarn.scr /p -2", true, StartRole::Preview, 4294967294u},  // a handle printed as a signed number
      {L"kettlebarn.scr /p", true, StartRole::Preview, 0},
      {L"kettlebarn.scr /c", true, StartRole::Settings, 0},
      {L"kettlebarn.scr /c:5678", true, StartRole::Settings, 5678},
      {L"kettlebarn.exe -C 5678", false, StartRole::Settings, 5678},
      // The program's name, quoted, may hold spaces and what looks like a switch.
      {L"\"C:\\Program Files\\my board -s\\kettlebarn.scr\" /p 77", true, StartRole::Preview, 77},
      {L"\"C:\\my board /s\\kettlebarn.exe\"", false, StartRole::Intro, 0},
  };
  for (const Case& c : cases) {
    const StartRequest request = ReadStartRequest(c.commandLine, c.namedAsScreenSaver);
    EXPECT_EQ(Name(request.role), std::string(Name(c.role))) << "command line: " << testing::PrintToString(c.commandLine);
    EXPECT_EQ(request.window, c.window) << "command line: " << testing::PrintToString(c.commandLine);
  }
}

TEST(StartRequest, WithoutASwitchTheNameDecides) {
  // Windows' convention: a screensaver started without an argument opens its
  // settings; the program under any other name plays the intro, as always.
  const Case cases[] = {
      {L"kettlebarn.exe", false, StartRole::Intro, 0},
      {L"kettlebarn.scr", true, StartRole::Settings, 0},
      {L"  kettlebarn.scr   ", true, StartRole::Settings, 0},
      {L"kettlebarn.exe /a", false, StartRole::Intro, 0},           // a switch of no meaning here
      {L"kettlebarn.scr /a", true, StartRole::Settings, 0},
      {L"kettlebarn.exe /save", false, StartRole::Intro, 0},        // a word, not the switch /s
      {L"kettlebarn.exe frames.txt", false, StartRole::Intro, 0},
      {L"kettlebarn.exe /", false, StartRole::Intro, 0},
  };
  for (const Case& c : cases) {
    const StartRequest request = ReadStartRequest(c.commandLine, c.namedAsScreenSaver);
    EXPECT_EQ(Name(request.role), std::string(Name(c.role))) << "command line: " << testing::PrintToString(c.commandLine);
    EXPECT_EQ(request.window, 0u);
  }
}

TEST(StartRequest, KnowsAScreenSaverByItsName) {
  EXPECT_TRUE(NamedAsScreenSaver(L"C:\\Windows\\System32\\kettlebarn.scr"));
  EXPECT_TRUE(NamedAsScreenSaver(L"C:\\PROGRA~1\\KETTLE~1.SCR"));
  EXPECT_TRUE(NamedAsScreenSaver(L".ScR"));
  EXPECT_FALSE(NamedAsScreenSaver(L"C:\\games\\kettlebarn.exe"));
  EXPECT_FALSE(NamedAsScreenSaver(L"C:\\games.scr\\kettlebarn.exe"));
  EXPECT_FALSE(NamedAsScreenSaver(L"kettlebarn.scr.exe"));
  EXPECT_FALSE(NamedAsScreenSaver(L"scr"));
  EXPECT_FALSE(NamedAsScreenSaver(L""));
}

}  // namespace
