// preview.cpp - tnf preview: a toon played through the engine on the portable
// layer (stage.cpp), recorded as an animated GIF (gifmovie.cpp). The toon is
// always played from a scratch copy (in TMPDIR), so a toon and its script
// give the same bytes; the GIF is written beside its name and renamed into
// place only when it is whole. Neither scratch file outlives the preview,
// however it ends but by SIGKILL (scratch.cpp).
#include "preview.h"

#include <errno.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "charactertool.h"
#include "gifmovie.h"
#include "pngimage.h"
#include "scratch.h"
#include "stage.h"

// Plays a toon on the stage and records it as a GIF, or as a PNG of one moment. PreviewCommand
// reads the options and calls PreviewToonFile or PreviewStillFile. Both have PrepareToon load or
// compile the toon, settle background and size and write the scratch copy, and then open the
// stage. For a GIF, a watcher passes each StageView on to the GifMovie while the play runs; for a
// still, the stage is moved to the time asked for and its picture written. Failures after that go
// through Fail, which removes the scratch files.
static const int LARGEST_SIZE = 4096;
static const int SMALLEST_SCALE = 50, LARGEST_SCALE = 400;  // as the engine takes them
static const char TOON_MAGIC[] = "Tumbo Toon Frame File";

// A preview touches some megabytes of fresh memory once: the window, the
// pictures, the frame the GIF holds twice. Where the first touch of each
// small page is dear (on virtual machines above all, dearer than drawing on
// it), the heap is made to grow in one large step, in the system's large
// pages where it offers them on request.
static void AskForLargePages(void)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    const size_t LARGE_PAGE = 2u << 20, ROOM = 64u << 20;
    mallopt(M_MMAP_THRESHOLD, (int)ROOM);
    mallopt(M_TRIM_THRESHOLD, (int)ROOM);
    // Each growth of the heap now asks for 64 MiB beyond what is needed, so the small request
    // below brings in the whole step.
    mallopt(M_TOP_PAD, (int)ROOM);
    void *step = malloc(LARGE_PAGE);  // the heap grows by it and ROOM
    // madvise works on whole pages, so the start is rounded up and the end down to multiples of 2
    // MiB: 0x1234000 becomes 0x1400000. The results are not looked at, since this is only about
    // speed.
    uintptr_t from = ((uintptr_t)step + LARGE_PAGE - 1) & ~(uintptr_t)(LARGE_PAGE - 1);
    uintptr_t to = (uintptr_t)sbrk(0) & ~(uintptr_t)(LARGE_PAGE - 1);
    if (step && to > from)
        madvise((void *)from, to - from, MADV_HUGEPAGE);
    free(step);
#endif
}

// The folder for the scratch toon: TMPDIR's, or /tmp.
static std::string ScratchFolder(void)
{
    // An empty TMPDIR counts as unset.
    const char *folder = getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

static bool EndsWith(const std::string &text, const char *end)
{
    size_t n = strlen(end);
    // Ignores case, so OUT.TNF counts as .tnf. The length is compared first because the
    // subtraction would wrap for a shorter text.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

// The toon's bytes: read as they are, or compiled from a script.
static bool ToonOf(const std::string &input, ToonBytes *toon, std::string *error)
{
    std::string bytes;
    if (!ReadWholeFile(input.c_str(), &bytes)) {
        *error = "cannot read " + input + ": " + strerror(errno);
        return false;
    }
    // Either sign is enough: a toon under another name is known by its first bytes, and a file
    // named .tnf is never compiled as a script. The array's closing zero is not part of the
    // comparison.
    if (EndsWith(input, ".tnf") || bytes.compare(0, sizeof TOON_MAGIC - 1, TOON_MAGIC) == 0) {
        toon->assign(bytes.begin(), bytes.end());
        std::string report;
        // Only an unusable toon is refused; one with lesser findings is still played.
        if (CheckToon(*toon, &report) == TOON_CHECK_UNUSABLE) {
            *error = input + ": not a toon: " + report.substr(report.find(": ") + 2);
            // The callers end the message with a line break of their own.
            error->erase(error->find_last_not_of('\n') + 1);
            return false;
        }
        return true;
    }
    ToonScriptReport report;
    if (!CompileToonScript(bytes, toon, &report)) {
        // a line for each error, as tnf compile writes them
        error->clear();
        for (const ToonScriptError &e : report.errors)
            *error += (error->empty() ? "" : "\n") + input + ": line " + std::to_string(e.line) +
                      ": " + e.message;
        return false;
    }
    return true;
}

// An empty text leaves the background as it was, and one without # is taken as a file name, which
// is not opened here. #FF8000 gives the plain colour 0xFF8000.
static bool ParseBackground(const std::string &text, StageBackground *background,
                            std::string *error)
{
    if (text.empty())
        return true;
    if (text[0] != '#') {
        background->file = text;
        return true;
    }
    char *end = NULL;
    unsigned long colour = strtoul(text.c_str() + 1, &end, 16);
    // strtoul accepts a sign, so #-12345 would pass both the length and the end test without the
    // last two.
    if (text.size() != 7 || *end != '\0' || text[1] == '-' || text[1] == '+') {
        *error = "the background colour " + text + " is not #RRGGBB";
        return false;
    }
    background->plain = true;
    background->colour = (uint32_t)colour;
    return true;
}

static double WallSeconds(void)
{
    // The monotonic clock does not jump when the system's time is set, so differences of two
    // readings are true durations.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Returns the status as well, so that a caller can leave with return Fail(...). The text may be
// *error itself.
static int Fail(const std::string &what, std::string *error)
{
    *error = what;
    RemoveScratch();
    return TOON_CHECK_UNUSABLE;
}

// A length in pixels at 100 % at the scale, rounded half up.
static int AtScale(int length, int scale)
{
    // 333 pixels at 150 % are 499.5 and become 500: (49950 + 50) / 100.
    return (int)(((int64_t)length * scale + 50) / 100);
}

// The window's size for a toon: as given, or the toon's design size at the
// scale.
static bool StageSize(const std::string &input, const ToonBytes &toon,
                      const PreviewOptions &options, int *width, int *height, std::string *error)
{
    *width = options.width;
    *height = options.height;
    // 0 x 0 stands for no size given. The design size lies in the toon's header as two 16-bit
    // numbers, low byte first: EE 02 is 750.
    if (*width == 0 && *height == 0) {
        int designWidth = toon[88] | toon[89] << 8, designHeight = toon[90] | toon[91] << 8;
        *width = AtScale(designWidth, options.scale);
        *height = AtScale(designHeight, options.scale);
        if (designWidth < 1 || designHeight < 1 || designWidth > LARGEST_SIZE ||
            designHeight > LARGEST_SIZE) {
            *error = input + ": the toon's design size is " + std::to_string(designWidth) +
                     " x " + std::to_string(designHeight) + "; give a window size with --size WxH";
            return false;
        }
        // The design size can be in range and the scaled one not: 3000 at 200 % is 6000. It cannot
        // fall to 0, as even 1 pixel at 50 % rounds up to 1.
        if (*width > LARGEST_SIZE || *height > LARGEST_SIZE) {
            *error = input + ": the toon's design size at " + std::to_string(options.scale) +
                     " % is " + std::to_string(*width) + " x " + std::to_string(*height) +
                     ", past 4096; give a window size with --size WxH";
            return false;
        }
    }
    if (*width < 1 || *height < 1 || *width > LARGEST_SIZE || *height > LARGEST_SIZE) {
        *error = "the size " + std::to_string(*width) + "x" + std::to_string(*height) +
                 " is outside 1..4096 each";
        return false;
    }
    return true;
}

// Writes the toon to the scratch toon the engine plays.
static bool WriteScratchToon(const ToonBytes &toon, std::string *error)
{
    std::string folder = ScratchFolder();
    // The 4 is the length of .tnf, which follows the X's that are replaced; the GIF's scratch name
    // ends with them and passes 0.
    int toonFile =
        MakeScratch(SCRATCH_INPUT, folder + "/tnf-preview-XXXXXX.tnf", 4);
    if (toonFile < 0) {
        *error = "cannot write a scratch toon in " + folder + ": " + strerror(errno);
        return false;
    }
    bool wrote = write(toonFile, toon.data(), toon.size()) == (ssize_t)toon.size();
    // close comes first in the condition so that the file is closed after a failed write as well.
    if (close(toonFile) != 0 || !wrote) {
        *error = "cannot write a scratch toon in " + folder + ": " + strerror(errno);
        return false;
    }
    return true;
}

// The toon of the input in the scratch toon, the background and the window's
// size it plays in.
static bool PrepareToon(const std::string &input, const PreviewOptions &options,
                        StageBackground *background, int *width, int *height, std::string *error)
{
    // Comes before the large allocations, which are to find the heap already grown.
    AskForLargePages();
    ToonBytes toon;
    // Stops at the first step that fails, with its message in error. The size is read from the
    // toon, so ToonOf has to come first; the scratch copy comes last, so bad input leaves no file
    // behind.
    return ToonOf(input, &toon, error) && ParseBackground(options.background, background, error) &&
           StageSize(input, toon, options, width, height, error) && WriteScratchToon(toon, error);
}

// Opens the stage with the character the options name, or closes it again.
static bool OpenPreviewStage(int width, int height, const StageBackground &background,
                             const PreviewOptions &options, std::string *error)
{
    if (OpenStage(width, height, background, error) && ScaleStage(options.scale) &&
        (options.character.empty() || UsePreviewCharacter(options.character, error)))
        return true;
    CloseStage();
    return false;
}

// The GIF grows in a scratch file and takes the output's name only after giflib has closed it, so
// a failed preview leaves an existing output alone.
int PreviewToonFile(const std::string &input, const std::string &output,
                    const PreviewOptions &options, PreviewSummary *summary, std::string *error)
{
    *summary = PreviewSummary();
    StageBackground background;
    int width, height;
    if (!PrepareToon(input, options, &background, &width, &height, error))
        return Fail(*error, error);
    // In the output's own folder, because a rename cannot cross file systems.
    int gifFile = MakeScratch(SCRATCH_OUTPUT, output + ".XXXXXX", 0);
    if (gifFile < 0)
        return Fail("cannot write " + output + ": " + strerror(errno), error);
    // the GIF gets the permissions any new file would, not the scratch file's
    mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value goes back at once.
    umask(mask);
    // With the usual mask 022 the file gets 0644.
    fchmod(gifFile, 0666 & ~mask);

    if (!OpenPreviewStage(width, height, background, options, error)) {
        // No GifMovie has taken the handle yet, so it is closed here.
        close(gifFile);
        return Fail(*error, error);
    }
    // Asked once the stage has its character; these colours get the first places in the palette.
    std::vector<uint32_t> kept = StageCharacterColours();
    GifMovie movie;
    // Also tells who owns gifFile: this method until the first view arrives, the movie from then
    // on.
    bool started = false;
    // Kept apart from *error, so that trouble with writing the GIF can be told from trouble with
    // the play.
    std::string failure;
    double lastShown = 0;
    // The first view starts the GIF and each later one may add a frame; false means that writing
    // failed, with the reason in failure.
    StageWatcher watch = [&](const StageView &view) {
        if (!started) {
            started = true;
            return StartGifMovie(&movie, gifFile, view, kept, &failure);
        }
        // At most ten times a second, over the same line of the terminal.
        if (options.progress && WallSeconds() - lastShown > 0.1) {
            lastShown = WallSeconds();
            fprintf(stderr, "\rtnf preview: %.1f s played, %d frames", view.time / 1000.0,
                    movie.frames);
            fflush(stderr);
        }
        return AddGifFrame(&movie, view, &failure);
    };
    std::vector<std::string> warnings;
    int64_t length = 0;
    bool played = PlayOnStage(ScratchName(SCRATCH_INPUT), input, options.seed, watch, &length,
                              &warnings, error);
    // The movie has its own copy of the last picture in latest, so it can still be finished after
    // the stage is gone.
    CloseStage();
    if (options.progress && started)
        fputs("\r\033[K", stderr);
    for (const std::string &warning : warnings)
        fprintf(stderr, "tnf: %s: %s\n", input.c_str(), warning.c_str());
    if (!started)
        close(gifFile);
    // After a failed play EndGifMovie is skipped and AbortGifMovie closes the file; after a failed
    // EndGifMovie the file is closed already and the abort does nothing.
    if (!played || !EndGifMovie(&movie, length, &failure)) {
        AbortGifMovie(&movie);
        if (!failure.empty())
            return Fail("cannot write " + output + ": " + failure, error);
        return Fail(input + ": " + *error, error);
    }
    if (KeepScratch(SCRATCH_OUTPUT, output) != 0)
        return Fail("cannot write " + output + ": " + strerror(errno), error);
    // The GIF has its final name by now; this clears away the toon's copy.
    RemoveScratch();
    summary->frames = movie.frames;
    summary->playLength = length;
    summary->delays = movie.delays;
    summary->exactColours = movie.exact;
    return 0;
}

// Gives the picture at the given time in milliseconds. It is written through a scratch file as
// well, so a half-written PNG does not end up under the output's name.
int PreviewStillFile(const std::string &input, const std::string &output,
                     const PreviewOptions &options, int64_t at, std::string *error)
{
    StageBackground background;
    int width, height;
    if (!PrepareToon(input, options, &background, &width, &height, error) ||
        !OpenPreviewStage(width, height, background, options, error))
        return Fail(*error, error);
    StageView view;
    std::vector<std::string> warnings;
    bool played =
        StartStagePlay(ScratchName(SCRATCH_INPUT), input, options.seed, &view, &warnings, error);
    // the steps before the still are not drawn: only where it ends shows
    if (played)
        SeekStage(at, &view);
    for (const std::string &warning : warnings)
        fprintf(stderr, "tnf: %s: %s\n", input.c_str(), warning.c_str());
    if (!played) {
        CloseStage();
        return Fail(input + ": " + *error, error);
    }
    auto write = [&](const std::string &scratch, std::string *failure) {
        return WritePng(scratch, view.width, view.height, view.pixels, false, failure);
    };
    bool wrote = WriteThroughScratch(output, write, error);
    // The view only points at its pixels, so the stage stays open until the PNG is written.
    CloseStage();
    return wrote ? 0 : Fail(*error, error);
}

// Reads 750x500: the first number must end at the x and the second at the end of the text. Numbers
// past 4096 become 4097, so that the conversion to int cannot wrap a huge one into the allowed
// range and the size is still refused later.
static bool ParseSize(const char *text, int *width, int *height)
{
    char *end = NULL;
    long w = strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char *rest = end + 1;
    long h = strtol(rest, &end, 10);
    // strtol takes signs, which have no place in a size.
    if (end == rest || *end != '\0' || text[0] == '-' || text[0] == '+' || rest[0] == '-' ||
        rest[0] == '+')
        return false;
    *width = (int)(w > LARGEST_SIZE ? LARGEST_SIZE + 1 : w);
    *height = (int)(h > LARGEST_SIZE ? LARGEST_SIZE + 1 : h);
    return true;
}

int PreviewCommand(int argc, char **argv)
{
    static const char USAGE[] =
        "usage: tnf preview TOON OUT.gif [--size WxH] [--background FILE.bmp|#RRGGBB] [--seed N]\n"
        "                   [--character PACK.tch] [--scale PERCENT]\n"
        "       tnf preview TOON OUT.png --at SECONDS [same options]\n";
    std::vector<std::string> names;
    PreviewOptions options;
    bool sizeGiven = false;
    int64_t at = -1;
    for (int i = 0; i < argc; i++) {
        std::string argument = argv[i];
        bool valued = argument == "--size" || argument == "--background" || argument == "--seed" ||
                      argument == "--at" || argument == "--character" || argument == "--scale";
        // Checked once for all options with a value, so each argv[++i] below stays inside the
        // arguments.
        if (valued && i + 1 >= argc) {
            fprintf(stderr, "tnf: %s needs a value\n%s", argument.c_str(), USAGE);
            return TOON_CHECK_UNUSABLE;
        }
        if (argument == "--size") {
            sizeGiven = true;
            if (!ParseSize(argv[++i], &options.width, &options.height)) {
                fprintf(stderr, "tnf: the size %s is not WIDTHxHEIGHT, as in 750x500\n", argv[i]);
                return TOON_CHECK_UNUSABLE;
            }
        } else if (argument == "--at") {
            char *end = NULL;
            const char *text = argv[++i];
            double seconds = strtod(text, &end);
            // Written as a negated range so that nan, which strtod accepts, is refused: every
            // comparison with it is false.
            if (end == text || *end != '\0' || !(seconds >= 0 && seconds <= 86400)) {
                fprintf(stderr, "tnf: the time %s is not a number of seconds 0..86400\n", text);
                return TOON_CHECK_UNUSABLE;
            }
            // Rounded to the nearest millisecond: 1.2346 s becomes 1235.
            at = (int64_t)(seconds * 1000 + 0.5);
        } else if (argument == "--scale") {
            char *end = NULL;
            const char *text = argv[++i];
            long scale = strtol(text, &end, 10);
            // A minus sign needs no test of its own, since a negative number is below the smallest
            // scale.
            if (end == text || *end != '\0' || text[0] == '+' || scale < SMALLEST_SCALE ||
                scale > LARGEST_SCALE) {
                fprintf(stderr, "tnf: the scale %s is not a percentage %d..%d\n", text,
                        SMALLEST_SCALE, LARGEST_SCALE);
                return TOON_CHECK_UNUSABLE;
            }
            options.scale = (int)scale;
        } else if (argument == "--background") {
            options.background = argv[++i];
        } else if (argument == "--character") {
            options.character = argv[++i];
        } else if (argument == "--seed") {
            char *end = NULL;
            const char *text = argv[++i];
            unsigned long long seed = strtoull(text, &end, 10);
            // strtoull would turn -1 into a huge positive number without complaint, and a number
            // too large for it comes back as its maximum, which is past the limit.
            if (end == text || *end != '\0' || text[0] == '-' || seed > 0xFFFFFFFFull) {
                fprintf(stderr, "tnf: the seed %s is not a number 0..4294967295\n", text);
                return TOON_CHECK_UNUSABLE;
            }
            options.seed = (uint32_t)seed;
        } else if (argument.compare(0, 2, "--") == 0) {
            fprintf(stderr, "tnf: unknown option %s\n%s", argument.c_str(), USAGE);
            return TOON_CHECK_UNUSABLE;
        } else {
            names.push_back(argument);
        }
    }
    if (names.size() != 2) {
        fputs(USAGE, stderr);
        return TOON_CHECK_UNUSABLE;
    }
    // A given 0x0 has to be caught here, because StageSize would take it for no size at all.
    if (sizeGiven && (options.width < 1 || options.height < 1)) {
        fprintf(stderr, "tnf: the size %dx%d is outside 1..4096 each\n", options.width,
                options.height);
        return TOON_CHECK_UNUSABLE;
    }
    std::string error;
    // at stays -1 without --at; 0 is a valid time, the start of the play.
    if (at >= 0) {
        int status = PreviewStillFile(names[0], names[1], options, at, &error);
        if (status != 0)
            fprintf(stderr, "tnf: %s\n", error.c_str());
        return status;
    }
    // Progress and the closing summary appear only when stderr is a terminal, so logs and pipes
    // get errors and warnings alone.
    options.progress = isatty(2) != 0;
    PreviewSummary summary;
    double start = WallSeconds();
    int status = PreviewToonFile(names[0], names[1], options, &summary, &error);
    if (status != 0) {
        fprintf(stderr, "tnf: %s\n", error.c_str());
        return status;
    }
    if (options.progress)
        fprintf(stderr, "tnf preview: %s: %d frames, %.1f s of play, made in %.1f s%s\n",
                names[1].c_str(), summary.frames, summary.playLength / 1000.0,
                WallSeconds() - start, summary.exactColours ? "" : "; colours quantised");
    return 0;
}

BubbleLayout ToolBubbleLayout(void)
{
    // The function itself is handed over, not called; main.cpp passes it to CheckToon.
    return StageBubbleLayout;
}
