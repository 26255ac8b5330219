// The prebuilt programs the exporter carries, each with the advert it was
// built with, for writing a board's own copies (`kettlebarn-export my.com
// --advert DIR`). A program whose part was not built is empty.
#pragma once
#include <cstdint>
#include <vector>

enum class EmbeddedProgram { Dos, Windows, WebPage };

// The program's bytes; empty when this build has no such program.
std::vector<uint8_t> EmbeddedProgramBytes(EmbeddedProgram program);
