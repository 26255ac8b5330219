#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "advert_block/advert_block.h"
#include "hosted/error_stop.h"
#include "hosted/page_blocks.h"
#include "main/runtime_error.h"
#include "screen/system.h"

// Every block handed out since the last release. A run asks for two; the
// table is fixed so that recording a block never needs memory of its own.
static void* blocks[8];
static int blockCount = 0;

void ReleasePageBlocks() {
  for (int i = 0; i < blockCount; ++i) std::free(blocks[i]);
  blockCount = 0;
}

bool RequestPageBlock(PageRef* page) {
  // One byte more than a page, as the intro always asked for; the page starts
  // at the block's first byte.
  void* block = std::malloc(PageSize + 1);
  if (block == nullptr) return false;
  if (blockCount < 8) blocks[blockCount++] = block;
  page->base = static_cast<uint8_t*>(block);
  return true;
}

static RuntimeErrorHandler errorHandler = nullptr;

void SetRuntimeErrorHandler(RuntimeErrorHandler handler) { errorHandler = handler; }

// The program's own name leads the line, as for its other complaints.
void StopWithAdvertFault(const char* message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
  std::_Exit(AdvertFaultStatus);
}

void StopWithRuntimeError(uint8_t code, uint16_t site) {
  // No segments here: segment 0000, and the failing start-up step as offset.
  char message[RuntimeErrorMessageSize];
  const uint8_t length = FormatRuntimeError(message, code, 0, site);
  if (errorHandler != nullptr) errorHandler(message, length, code);
  std::fwrite(message, 1, length, stdout);
  std::fflush(stdout);
  std::_Exit(code);
}
