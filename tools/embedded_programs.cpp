#include "tools/embedded_programs.h"

// Put in by the assembler (embedded_programs.S, written by the build), each
// as the bytes between a start and an end label.
extern "C" const uint8_t kettlebarn_dos_start[], kettlebarn_dos_end[];
extern "C" const uint8_t kettlebarn_windows_start[], kettlebarn_windows_end[];
extern "C" const uint8_t kettlebarn_page_start[], kettlebarn_page_end[];

std::vector<uint8_t> EmbeddedProgramBytes(EmbeddedProgram program) {
  switch (program) {
    case EmbeddedProgram::Dos: return {kettlebarn_dos_start, kettlebarn_dos_end};
    case EmbeddedProgram::Windows: return {kettlebarn_windows_start, kettlebarn_windows_end};
    case EmbeddedProgram::WebPage: return {kettlebarn_page_start, kettlebarn_page_end};
  }
  return {};
}
