#include "tools/embedded_programs.h"

// Put in by the assembler (embedded_programs.S, written by the build), each
// as the bytes between a start and an end label. Only kettlebarn-export
// carries them; in the tests and benchmarks, which link the exporter's parts
// without them, the labels are null and every program is missing.
extern "C" __attribute__((weak)) const uint8_t kettlebarn_dos_start[], kettlebarn_dos_end[];
extern "C" __attribute__((weak)) const uint8_t kettlebarn_windows_start[], kettlebarn_windows_end[];
extern "C" __attribute__((weak)) const uint8_t kettlebarn_page_start[], kettlebarn_page_end[];

static std::vector<uint8_t> Between(const uint8_t* start, const uint8_t* end) {
  if (start == nullptr || end == nullptr) return {};
  return {start, end};
}

std::vector<uint8_t> EmbeddedProgramBytes(EmbeddedProgram program) {
  switch (program) {
    case EmbeddedProgram::Dos: return Between(kettlebarn_dos_start, kettlebarn_dos_end);
    case EmbeddedProgram::Windows: return Between(kettlebarn_windows_start, kettlebarn_windows_end);
    case EmbeddedProgram::WebPage: return Between(kettlebarn_page_start, kettlebarn_page_end);
  }
  return {};
}
