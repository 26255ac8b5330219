// The system boundary on hosts with a C library (headless, desktop): page
// blocks from the heap and the error stop on standard output. This header
// adds what only such hosts need.
#pragma once

// Frees every block handed out so far. Only for hosts that run the intro
// again in one process, after the previous run's pages are no longer used.
void ReleasePageBlocks();
