// scratch.h - scratch files that no ending of the tool leaves behind: an
// output is written to a scratch file beside its name and renamed into place
// only when it is whole. While a scratch file is there, a signal that would
// end the process (one not ignored or handled already) removes the scratch
// files first and then ends the tool as the signal would have; only SIGKILL
// leaves one behind.
#ifndef TUMBO_SCRATCH_H
#define TUMBO_SCRATCH_H

#include <functional>
#include <string>

// The scratch files that may be there at once, by slot.
const int SCRATCH_INPUT = 0;   // a copy of what the tool reads
const int SCRATCH_OUTPUT = 1;  // an output on its way into place
const int SCRATCH_SLOTS = 2;

// Makes the scratch file of slot from pattern, whose last suffixLength
// characters follow its XXXXXX. Returns the open file, or -1 with errno set.
int MakeScratch(int slot, const std::string &pattern, int suffixLength);

// The name of the scratch file of slot; empty when there is none.
const char *ScratchName(int slot);

// Renames the scratch file of slot to path: 0, or -1 with errno set and the
// scratch file still to be removed.
int KeepScratch(int slot, const std::string &path);

// Writes a whole output through a scratch file beside path: write fills the
// scratch file named to it. False with error set, and nothing left behind,
// however the tool ends but by SIGKILL. Removes every scratch file after.
typedef std::function<bool(const std::string &scratch, std::string *error)> ScratchWriter;
bool WriteThroughScratch(const std::string &path, const ScratchWriter &write, std::string *error);

// Removes what is left of the scratch files and gives the signals back as
// they were.
void RemoveScratch(void);

#endif  // TUMBO_SCRATCH_H
