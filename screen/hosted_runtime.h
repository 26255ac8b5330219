// The process services the intro takes from a C library on the headless and
// desktop hosts: page blocks from the heap, and the error stop.
#pragma once

// Makes the n-th page request from now fail (1 for the next); 0 lets all pass.
// The seam through which tests reach the out-of-memory stop.
void FailPageRequest(int n);

// Frees every block handed out so far. Only for hosts that run the intro
// again in one process, after the previous run's pages are no longer used.
void ReleasePageBlocks();
