// The --advert DIR option of the Linux programs: a folder's advert for this
// run, read with the same checks and messages as the build's, and the check
// of the block a program carries.
#pragma once
#include <string>
#include <vector>

// `--advert DIR` (or `--advert=DIR`) as found among a program's arguments.
// Taken out of argv (argc shrinks), without asking for memory: the programs
// that need none for their own arguments still need none. `error` says what
// is wrong with the option, or is null.
struct AdvertOption {
  const char* folder = nullptr;
  const char* error = nullptr;
};
AdvertOption TakeAdvertOption(int& argc, char** argv);

// Reads the advert in `folder` and puts its block into the program's room.
// Warnings and faults go to standard error, one a line, naming file and line;
// false when there is a fault, or too little memory to read it (the caller
// exits with status 2).
bool UseAdvertFolder(const std::string& folder);

// All of the above for a program's main: takes --advert out of argv, reads
// the folder into the room or checks the room's own block, saying what is
// wrong as "PROGRAM: ...". Returns 0 to go on, or the status to exit with: 2
// for a bad option or folder, AdvertFaultStatus for a damaged block.
int PrepareAdvert(int& argc, char** argv, const char* program);

// Checks the block in the program's room; when it fails, says so on standard
// error as "PROGRAM: what is wrong" and returns false (the caller exits with
// AdvertFaultStatus).
bool ProgramAdvertIsSound(const char* program);
