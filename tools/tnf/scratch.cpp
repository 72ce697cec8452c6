// scratch.cpp - the scratch files of the tool, removed on every way out: a
// refusal, a failure, the end, and each signal that would end the tool.
#include "scratch.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The names of the scratch files. A signal handler reads them, so they
// change only while those signals are held back.
static char scratchNames[SCRATCH_SLOTS][4096];

// The signals whose default action does not end the process, and the two
// that cannot be caught. Every other one ends the tool: a closed terminal,
// ^C, ^\, kill, a reader gone from the pipe it writes to, the limits, the
// timers, a user or real-time signal, and the crashes. Those that are ignored
// or handled already when the first scratch file is made are left so.
static const int OTHER_SIGNALS[] = {SIGCHLD, SIGCONT, SIGSTOP,  SIGTSTP, SIGTTIN,
                                    SIGTTOU, SIGURG,  SIGWINCH, SIGKILL};
static struct sigaction formerActions[NSIG];
static bool taken[NSIG];

static bool EndsTool(int number)
{
    for (int other : OTHER_SIGNALS)
        if (number == other)
            return false;
    return true;
}

static void EndingSignals(sigset_t *signals)
{
    sigemptyset(signals);
    for (int number = 1; number < NSIG; number++)
        if (EndsTool(number))
            sigaddset(signals, number);
}

// Removes the scratch files, then ends the tool by the signal's own default
// action, so whoever waits for it sees the signal. Only async-signal-safe
// calls; the signal stays blocked until the handler returns, and is then
// delivered again with its default action.
static void EndBySignal(int number)
{
    int savedErrno = errno;
    for (int slot = 0; slot < SCRATCH_SLOTS; slot++)
        if (scratchNames[slot][0])
            unlink(scratchNames[slot]);
    struct sigaction standard;
    memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, NULL);
    raise(number);
    errno = savedErrno;
}

static void HoldSignals(sigset_t *former)
{
    sigset_t held;
    EndingSignals(&held);
    sigprocmask(SIG_BLOCK, &held, former);
}

static void ReleaseSignals(const sigset_t *former)
{
    sigprocmask(SIG_SETMASK, former, NULL);
}

static void TakeSignals(void)
{
    struct sigaction handler;
    memset(&handler, 0, sizeof handler);
    handler.sa_handler = EndBySignal;
    // one ending at a time: a second signal waits for the first to end the tool
    EndingSignals(&handler.sa_mask);
    // the C library keeps a few signals for itself: it refuses them here
    for (int number = 1; number < NSIG; number++) {
        if (taken[number] || !EndsTool(number) ||
            sigaction(number, NULL, &formerActions[number]) != 0 ||
            formerActions[number].sa_handler != SIG_DFL)
            continue;
        taken[number] = sigaction(number, &handler, NULL) == 0;
    }
}

static void GiveSignalsBack(void)
{
    for (int number = 1; number < NSIG; number++) {
        if (taken[number])
            sigaction(number, &formerActions[number], NULL);
        taken[number] = false;
    }
}

// The file is made and named with the signals held, so that a signal finds
// either no file or the file and its name.
int MakeScratch(int slot, const std::string &pattern, int suffixLength)
{
    char *scratch = scratchNames[slot];
    if (pattern.size() >= sizeof scratchNames[slot]) {
        errno = ENAMETOOLONG;
        return -1;
    }
    sigset_t former;
    HoldSignals(&former);
    TakeSignals();
    memcpy(scratch, pattern.c_str(), pattern.size() + 1);
    int file = mkstemps(scratch, suffixLength);
    int madeErrno = errno;
    if (file < 0)
        scratch[0] = '\0';
    ReleaseSignals(&former);
    errno = madeErrno;
    return file;
}

const char *ScratchName(int slot)
{
    return scratchNames[slot];
}

int KeepScratch(int slot, const std::string &path)
{
    sigset_t former;
    HoldSignals(&former);
    int renamed = rename(scratchNames[slot], path.c_str());
    int renameErrno = errno;
    if (renamed == 0)
        scratchNames[slot][0] = '\0';
    ReleaseSignals(&former);
    errno = renameErrno;
    return renamed;
}

void RemoveScratch(void)
{
    sigset_t former;
    HoldSignals(&former);
    for (int slot = 0; slot < SCRATCH_SLOTS; slot++) {
        if (scratchNames[slot][0])
            unlink(scratchNames[slot]);
        scratchNames[slot][0] = '\0';
    }
    GiveSignalsBack();
    ReleaseSignals(&former);
}

bool WriteThroughScratch(const std::string &path, const ScratchWriter &write, std::string *error)
{
    int file = MakeScratch(SCRATCH_OUTPUT, path + ".XXXXXX", 0);
    if (file < 0) {
        *error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    // the output gets the permissions any new file would, not the scratch file's
    mode_t mask = umask(0);
    umask(mask);
    fchmod(file, 0666 & ~mask);
    close(file);
    bool written = write(std::string(ScratchName(SCRATCH_OUTPUT)), error);
    if (written && KeepScratch(SCRATCH_OUTPUT, path) != 0) {
        *error = "cannot write " + path + ": " + strerror(errno);
        written = false;
    }
    RemoveScratch();
    return written;
}
