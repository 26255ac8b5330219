// The nine lines the intro shows in turn, one after another, without end.
// Edit them here; each may have 29 characters at most (the build refuses a
// longer one), and the font's character set applies.
#pragma once

inline constexpr const char* TextLineSource[] = {
    "kettlebarn",
    "24h",
    "v34+",
    "+33 1 99 00 20 17",
    "boardos node #017",
    "mossgardenharmonicaband whq",
    "scene, music, gfx, ansi&ascii",
    "pc/amiga",
    "sysop: brambleox/tinfrost",
};
