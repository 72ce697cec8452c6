// studio.cpp - the studio page's way into the engine: the toon compiler and
// the tool's stage (tools/tnf) built into one WebAssembly module with the
// engine and the portable layer. The page compiles a script, plays the last
// toon that compiled a step of the virtual clock at a time, seeks by playing
// again from the start, and reads the window's pixels. Each play takes the
// character chosen (the built-in Tumbo, Rivet shipped as a CHARACTER
// resource, or a pack the user opens, through the library's own loads) as
// its stage opens, since the library loads none while a play is on, and
// the scale the page gives: the window then is the design size at it, and
// he is drawn at it, as tnf preview --scale plays. The results of the last
// call are kept here for it to read. Texts go both ways as UTF-8,
// structured results as JSON.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "platform_test.h"
#include "stage.h"
#include "toontext.h"
#include "tumbo95.h"

static const char TOON_PATH[] = "/studio.tnf";
static const char BACKGROUND_PATH[] = "/background.bmp";
static const char PACKS_FOLDER[] = "/packs/";  // packs the user opens
static const char SHIPPED_CHARACTER[] = "RIVET";  // the CHARACTER resource shipped with the page
static const char SHOWN_NAME[] = "the toon";
static const uint32_t SEED = 1;  // the mouth's shapes as tnf preview draws them by default
static const int LARGEST_SIZE = 4096;
static const int64_t LONGEST_SURVEY = TOON_TIME_LINE_LONGEST;  // milliseconds of play
static const int LAYOUT_WIDTH = 400, LAYOUT_HEIGHT = 300;  // a window the bubble fits in
// The scales the baked face table holds the bubble's font at, smallest first.
static const int SCALES[] = {100, 125, 150, 200, 250, 300};
// Static data placed below 64 KiB would read as integer resource names.
static const uintptr_t LOWEST_DATA = 65536;

struct FrameStart {
    int frame;
    int64_t start;  // the walk to it begins
    int64_t stand;  // he stands there: the walk has ended
    int64_t talk;   // his bubble is first up there
};

// What the page reads after each call.
struct Studio {
    bool started;
    std::string diagnostics;  // JSON
    std::string textsJson;
    std::string text;         // a dumped script
    std::string framesJson;
    ToonBytes toon;     // the last toon that compiled
    ToonBytes playing;  // the toon on the stage
    StageBackground background;
    int characterKind;          // 0 the built-in Tumbo, 1 the shipped one, 2 a pack file
    std::string characterPath;  // of the pack file
    std::string refusal;        // why the last character or background chosen was refused
    int scale = 100;            // his size on the stage, percent of his pictures' own
    int playScale = 100;        // the scale of the play on the stage
    bool stageOpen;
    bool going;
    bool surveying;  // the play on the stage is the survey's
    StageView view;
    int changed[4];
    std::vector<FrameStart> frames;
    int64_t length;
    int character[4];               // where he is drawn: left, top, right, bottom
    std::vector<uint32_t> picture;  // a pose's picture, for StudioPosePicture
    int pictureSize[2];
};

static Studio studio;

static std::string Quote(const std::string &text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += (char)c;
        } else if (c < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += (char)c;
        }
    }
    return quoted + "\"";
}

// One diagnostic as JSON. line: the script's line, 0 for none; frame: the
// toon's frame, -1 for none.
static std::string Diagnostic(const char *severity, int line, int frame, const std::string &message)
{
    return "{\"severity\":" + Quote(severity) + ",\"line\":" + std::to_string(line) +
           ",\"frame\":" + std::to_string(frame) + ",\"message\":" + Quote(message) + "}";
}

// A message of the tool's as the page says it: the page's reference in
// place of the tool's help.
static std::string ForThePage(const std::string &message)
{
    static const char TOOL_HELP[] = "see tnf --help";
    std::string said = message;
    size_t at = said.find(TOOL_HELP);
    if (at != std::string::npos)
        said.replace(at, sizeof TOOL_HELP - 1, "see the reference");
    return said;
}

// The check's report as diagnostics: its problems and warnings, each with
// the frame it names, at the line of the field it names.
static void AddCheckReport(const std::string &report, const ToonScriptLines &lines,
                           std::vector<std::string> *found)
{
    size_t at = 0;
    while (at < report.size()) {
        size_t end = report.find('\n', at);
        if (end == std::string::npos)
            end = report.size();
        std::string line = report.substr(at, end - at);
        at = end + 1;
        const char *severity = NULL;
        if (line.compare(0, 9, "problem: ") == 0)
            severity = "error";
        else if (line.compare(0, 9, "warning: ") == 0)
            severity = "warning";
        if (!severity)
            continue;
        std::string rest = line.substr(9);
        int at = ToonFindingLine(lines, rest);
        int frame = -1;
        unsigned number = 0;
        int used = 0;
        if (sscanf(rest.c_str(), "frame %u: %n", &number, &used) == 1 && used > 0) {
            frame = (int)number;
            rest = rest.substr((size_t)used);
        }
        found->push_back(Diagnostic(severity, at, frame, ForThePage(rest)));
    }
}

// Puts the character chosen on the stage just opened; the library's own
// refusal, shown in a message box, is kept for StudioRefusal.
static bool UseCharacter(int kind, const std::string &path)
{
    PlatformClearMessageBoxes();
    int used = kind == 1   ? TumboLoadCharacterResource(GetModuleHandleA(NULL), SHIPPED_CHARACTER)
               : kind == 2 ? TumboLoadCharacterFile(path.c_str())
                           : 1;
    if (!used)
        studio.refusal = PlatformMessageBoxCount() > 0 ? PlatformMessageBoxAt(0)->text
                                                       : "The library does not take the pack.";
    PlatformClearMessageBoxes();
    return used != 0;
}

static void CloseStudioStage(void)
{
    if (studio.stageOpen)
        CloseStage();
    studio.stageOpen = false;
    studio.going = false;
    studio.surveying = false;
}

// A length in pixels at 100 % at a scale, rounded half up.
static int AtScale(int length, int scale)
{
    return (int)(((int64_t)length * scale + 50) / 100);
}

// The scale a toon of the design size plays at: the one given, or where the
// design size at it is past what the stage shows, the largest of SCALES at
// which it is not (100 %, where every design size the stage takes fits).
static int FittingScale(int width, int height)
{
    int scale = studio.scale;
    for (int i = (int)(sizeof SCALES / sizeof SCALES[0]) - 1;
         i >= 0 && (AtScale(width, scale) > LARGEST_SIZE || AtScale(height, scale) > LARGEST_SIZE);
         i--) {
        if (SCALES[i] < scale)
            scale = SCALES[i];
    }
    return scale;
}

// Opens the stage at the toon's design size at its scale and starts its
// play, the window as painted before it in view.
static bool StartPlay(void)
{
    CloseStudioStage();
    const ToonBytes &toon = studio.playing;
    int designWidth = toon[88] | toon[89] << 8, designHeight = toon[90] | toon[91] << 8;
    if (designWidth < 1 || designHeight < 1 || designWidth > LARGEST_SIZE ||
        designHeight > LARGEST_SIZE)
        return false;
    int scale = FittingScale(designWidth, designHeight);
    int width = AtScale(designWidth, scale), height = AtScale(designHeight, scale);
    std::string error;
    if (!OpenStage(width, height, studio.background, &error))
        return false;
    studio.stageOpen = true;
    studio.playScale = scale;
    if (!ScaleStage(scale) || !UseCharacter(studio.characterKind, studio.characterPath)) {
        CloseStudioStage();
        return false;
    }
    std::vector<std::string> warnings;
    if (!StartStagePlay(TOON_PATH, SHOWN_NAME, SEED, &studio.view, &warnings, &error)) {
        CloseStudioStage();
        return false;
    }
    studio.going = true;
    studio.changed[0] = studio.changed[1] = 0;
    studio.changed[2] = width;
    studio.changed[3] = height;
    return true;
}

static void Advance(int64_t milliseconds)
{
    if (!studio.stageOpen)
        return;
    StageView view;
    studio.going = AdvanceStage(milliseconds, &view);
    // what this step wrote joins the rectangle the page reads
    int left = studio.changed[0], top = studio.changed[1];
    int right = studio.changed[2], bottom = studio.changed[3];
    bool before = right > left && bottom > top;
    if (view.right > view.left && view.bottom > view.top) {
        if (!before || view.left < left)
            left = view.left;
        if (!before || view.top < top)
            top = view.top;
        if (!before || view.right > right)
            right = view.right;
        if (!before || view.bottom > bottom)
            bottom = view.bottom;
    }
    studio.changed[0] = left;
    studio.changed[1] = top;
    studio.changed[2] = right;
    studio.changed[3] = bottom;
    studio.view = view;
}

// The survey: the toon played once through to find where each frame begins
// and how long the play is, or the frames of its first day when it is
// longer. It goes a number of timers at a time, so that a caller can stop
// between them; the last frame found is the survey's own.
static int surveyLast = -1;
static int surveyPages;  // the pages shown before the last frame found

static bool StartSurvey(void)
{
    studio.frames.clear();
    studio.length = 0;
    studio.framesJson = "{\"length\":0,\"frames\":[]}";
    surveyLast = -1;
    studio.surveying = StartPlay();
    return studio.surveying;
}

static void WriteFrames(void)
{
    studio.framesJson = "{\"length\":" + std::to_string(studio.length) + ",\"frames\":[";
    for (size_t i = 0; i < studio.frames.size(); i++) {
        const FrameStart &f = studio.frames[i];
        int64_t stand = f.stand < 0 ? f.start : f.stand;
        studio.framesJson += (i ? "," : "") + std::string("{\"frame\":") + std::to_string(f.frame) +
                             ",\"start\":" + std::to_string(f.start) +
                             ",\"stand\":" + std::to_string(stand) +
                             ",\"talk\":" + std::to_string(f.talk < 0 ? stand : f.talk) + "}";
    }
    studio.framesJson += "]}";
}

// Fires up to timers of the survey's play. Returns whether more is to come;
// once not, the frames are written for StudioFrames. The window is left
// unpainted: the survey's stage is closed, or opened again, after it.
static bool SurveySteps(int timers)
{
    // nobody sees the survey's play: it draws no pixels
    PlatformDrawPixels(FALSE);
    for (int i = 0; i < timers || timers < 0; i++) {
        LONG due = studio.going && studio.length < LONGEST_SURVEY ? PlatformNextTimerDue() : -1;
        if (due < 0) {
            PlatformDrawPixels(TRUE);
            WriteFrames();
            return false;
        }
        StageView view;
        studio.going = AdvanceStage(due, &view);
        int frame = StageFrame();
        if (frame != surveyLast && frame >= 0 && frame < engine.frameCount) {
            studio.frames.push_back(FrameStart{frame, view.time, -1, -1});
            surveyPages = engine.pageSerial;
        }
        surveyLast = frame;
        if (!studio.frames.empty()) {
            FrameStart &at = studio.frames.back();
            if (at.stand < 0 && !engine.walking)
                at.stand = view.time;
            // his bubble is up with a page of this frame's text
            if (at.stand >= 0 && at.talk < 0 && !engine.bubbleHidden && engine.pageSerial != surveyPages)
                at.talk = view.time;
        }
        studio.length = view.time;
    }
    PlatformDrawPixels(TRUE);
    return true;
}

// The check's layout of each text, kept by text from one compile to the
// next: an edit lays out only the texts it changed. The layout is the
// built-in character's bubble on a stage of its own, opened at the first
// text not kept.
static const size_t MOST_LAYOUTS_KEPT = 20000;
static const int LAYOUT_CLOSED = 0, LAYOUT_OPEN = 1, LAYOUT_REFUSED = 2;
static int layoutStage;
static std::map<std::string, BubbleFit> layouts;

static void RememberedBubbleLayout(const char *text, int length, BubbleFit *fit)
{
    std::string key(text, (size_t)length);
    auto kept = layouts.find(key);
    if (kept != layouts.end()) {
        *fit = kept->second;
        return;
    }
    *fit = BubbleFit();
    if (layoutStage == LAYOUT_CLOSED) {
        std::string refused;
        layoutStage = OpenStage(LAYOUT_WIDTH, LAYOUT_HEIGHT, StageBackground(), &refused)
                          ? LAYOUT_OPEN
                          : LAYOUT_REFUSED;
    }
    if (layoutStage != LAYOUT_OPEN)
        return;
    StageBubbleLayout(text, length, fit);
    if (layouts.size() >= MOST_LAYOUTS_KEPT)
        layouts.clear();
    layouts[key] = *fit;
}

static bool WriteBytes(const char *path, const unsigned char *bytes, size_t size)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    bool wrote = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && wrote;
}

extern "C" {

// Checks that the module's data lies where no integer resource name can be
// mistaken for it. Returns 1, or 0 when the module was linked wrongly.
int StudioStart(void)
{
    static const char probe[] = "BACKGR";
    studio.started = (uintptr_t)probe >= LOWEST_DATA && (uintptr_t)&studio >= LOWEST_DATA &&
                     (uintptr_t)SHOWN_NAME >= LOWEST_DATA;
    return studio.started;
}

// Each text of the script as the count beside its line shows it: its
// characters, the places they take of the text's limit, and whether the
// bubble holds it, as the check's report of the bubble's layout says (null
// where there is none: a UTF-8 text is said over as many bubbles as it
// needs, and a script that does not compile leaves the stage to the play).
static std::string TextsJson(const ToonScriptReport &compiled, const std::string *report)
{
    std::vector<bool> cut(compiled.lines.frameLines.size(), false);
    for (size_t at = 0; report && at < report->size();) {
        size_t end = report->find('\n', at);
        if (end == std::string::npos)
            end = report->size();
        unsigned frame = 0;
        int used = 0;
        const char *line = report->c_str() + at;
        if (sscanf(line, "warning: frame %u: %n", &frame, &used) == 1 && used > 0 &&
            frame < cut.size() &&
            (strncmp(line + used, "the text needs", 14) == 0 ||
             strncmp(line + used, "the word ", 9) == 0))
            cut[frame] = true;
        at = end + 1;
    }
    std::string json = "[";
    for (size_t i = 0; i < compiled.texts.size(); i++) {
        const ToonScriptText &t = compiled.texts[i];
        const char *fits = !report || compiled.utf8 ? "null" : cut[t.frame] ? "false" : "true";
        json += (i ? "," : "") + std::string("{\"line\":") + std::to_string(t.line) +
                ",\"frame\":" + std::to_string(t.frame) +
                ",\"characters\":" + std::to_string(t.characters) +
                ",\"places\":" + std::to_string(t.places) +
                ",\"limit\":" + std::to_string(TOON_TEXT_LIMIT) + ",\"fits\":" + fits + "}";
    }
    return json + "]";
}

// Compiles length bytes of a script (UTF-8; a zero byte among them is the
// script's, as tnf compile reads it) and checks the toon. Returns 1 when it
// compiled: the toon is then the one StudioPlay plays. The diagnostics and
// the texts are left for StudioDiagnostics and StudioTexts either way.
int StudioCompile(const char *script, int length)
{
    std::vector<std::string> found;
    ToonBytes toon;
    ToonScriptReport compiled;
    std::string text = script && length > 0 ? std::string(script, (size_t)length) : std::string();
    bool ok = CompileToonScript(text, &toon, &compiled);
    for (const ToonScriptError &error : compiled.errors)
        found.push_back(Diagnostic("error", error.line, -1, ForThePage(error.message)));
    bool laidOut = false;
    if (ok) {
        // the bubble's layout needs a stage to itself: the play starts again
        // afterwards. The stage is opened here (at the first text whose
        // layout is not kept), not by the layout, which would leave it open
        // to the end of the program.
        CloseStudioStage();
        std::string report;
        layoutStage = LAYOUT_CLOSED;
        CheckToon(toon, &report, RememberedBubbleLayout);
        if (layoutStage == LAYOUT_OPEN)
            CloseStage();
        if (layoutStage == LAYOUT_REFUSED) {
            report.clear();
            CheckToon(toon, &report);
        } else {
            studio.textsJson = TextsJson(compiled, &report);
            laidOut = true;
        }
        AddCheckReport(report, compiled.lines, &found);
        studio.toon = toon;
    }
    if (!laidOut)
        studio.textsJson = TextsJson(compiled, NULL);
    studio.diagnostics = "[";
    for (size_t i = 0; i < found.size(); i++)
        studio.diagnostics += (i ? "," : "") + found[i];
    studio.diagnostics += "]";
    return ok;
}

// [{"line":N,"frame":K,"characters":C,"places":P,"limit":71,"fits":true|false|null}, ...]
const char *StudioTexts(void)
{
    return studio.textsJson.c_str();
}

// The script of length bytes with its frames numbered in order, for
// StudioText.
void StudioRenumber(const char *script, int length)
{
    studio.text = RenumberToonScript(script && length > 0 ? std::string(script, (size_t)length)
                                                          : std::string());
}

// [{"severity":"error"|"warning","line":N,"frame":K,"message":...}, ...]
const char *StudioDiagnostics(void)
{
    return studio.diagnostics.c_str();
}

// The last toon that compiled, as tnf compile writes it.
const unsigned char *StudioToon(void)
{
    return studio.toon.data();
}

int StudioToonSize(void)
{
    return (int)studio.toon.size();
}

// Turns a toon's bytes into its script, for StudioText. Returns 1, or 0
// when the bytes hold no toon.
int StudioDump(const unsigned char *bytes, int size)
{
    ToonBytes toon;
    if (bytes && size > 0)
        toon.assign(bytes, bytes + size);
    std::string error;
    std::string report;
    if (CheckToon(toon, &report) == TOON_CHECK_UNUSABLE ||
        !DumpToonText(toon, &studio.text, &error)) {
        studio.text = report.empty() ? error : report;
        return 0;
    }
    return 1;
}

const char *StudioText(void)
{
    return studio.text.c_str();
}

// The bytes of StudioText's text, a zero among them included.
int StudioTextSize(void)
{
    return (int)studio.text.size();
}

// The background of the plays that start from now: 0 the sample program's
// texture, 1 the colour 0xRRGGBB, 2 a BMP picture's bytes, tiled. Returns 1,
// or 0 when the picture cannot be had, its reason then left for
// StudioRefusal: it is read here, on a stage of its own, so the play on the
// stage ends and starts again.
int StudioSetBackground(int kind, uint32_t colour, const unsigned char *bytes, int size)
{
    StageBackground background;
    if (kind == 1) {
        background.plain = true;
        background.colour = colour & 0xFFFFFF;
    } else if (kind == 2) {
        if (!bytes || size <= 0 || !WriteBytes(BACKGROUND_PATH, bytes, (size_t)size)) {
            studio.refusal = "The picture cannot be written for the stage to read.";
            return 0;
        }
        std::string fault = BackgroundFault(BACKGROUND_PATH);
        if (!fault.empty()) {
            studio.refusal = "The stage cannot show that picture: " + fault + ".";
            return 0;
        }
        background.file = BACKGROUND_PATH;
        CloseStudioStage();
        std::string error;
        if (!OpenStage(1, 1, background, &error)) {
            studio.refusal = "The stage has no room for that picture.";
            return 0;
        }
        CloseStage();
    }
    studio.background = background;
    return 1;
}

// The character of the plays that start from now: 0 the built-in Tumbo, 1
// the one shipped with the page, 2 a pack's bytes under the file name given
// (UTF-8). Returns 1, or 0 when the library refuses it, its reason then left
// for StudioRefusal: it is loaded here, on a stage of its own, so the play
// on the stage ends and starts again.
int StudioSetCharacter(int kind, const unsigned char *bytes, int size, const char *name)
{
    // each pack in a folder of its own, so that a refused one never takes
    // the place of the pack in use; it keeps the user's name, which the
    // library's refusals show
    static int packsWritten = 0;
    std::string folder = PACKS_FOLDER, file;
    if (kind == 2) {
        for (const char *c = name ? name : ""; *c && file.size() < 96; c++) {
            bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                         (*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == '_';
            file += plain ? *c : '_';
        }
        if (file.empty() || file[0] == '.')
            file = "pack" + file;
        folder += std::to_string(++packsWritten);
        mkdir(PACKS_FOLDER, 0700);
        mkdir(folder.c_str(), 0700);
        if (!bytes || size < 0 || !WriteBytes((folder + "/" + file).c_str(), bytes, (size_t)size)) {
            studio.refusal = "The pack cannot be written for the library to read.";
            return 0;
        }
    } else if (kind != 1) {
        kind = 0;
    }
    CloseStudioStage();
    std::string error;
    if (!OpenStage(1, 1, studio.background, &error)) {
        studio.refusal = error;
        return 0;
    }
    bool used = false;
    if (kind == 2 && chdir(folder.c_str()) == 0) {
        used = UseCharacter(kind, file);
        chdir("/");
    } else if (kind != 2) {
        used = UseCharacter(kind, "");
    }
    CloseStage();
    std::string path = kind == 2 ? folder + "/" + file : "";
    if (!used) {
        if (kind == 2) {
            unlink(path.c_str());
            rmdir(folder.c_str());
        }
        return 0;
    }
    if (studio.characterKind == 2) {
        unlink(studio.characterPath.c_str());
        rmdir(studio.characterPath.substr(0, studio.characterPath.rfind('/')).c_str());
    }
    studio.characterKind = kind;
    studio.characterPath = path;
    return 1;
}

// His size in the plays that start from now, percent of his pictures' own
// (50..400), the window the design size at it; a toon whose design size at
// it is past 4096 either way plays at the largest of SCALES at which it is
// not. Returns 1, or 0 for a
// percentage the engine does not take. The play on the stage ends: the page
// starts it again.
int StudioSetScale(int percent)
{
    if (percent < SMALLEST_SCALE || percent > LARGEST_SCALE)
        return 0;
    CloseStudioStage();
    studio.scale = percent;
    return 1;
}

// The scale of the play on the stage: the one StudioSetScale gave, or a
// smaller one for a toon too large at it.
int StudioScale(void)
{
    return studio.playScale;
}

const char *StudioRefusal(void)
{
    return studio.refusal.c_str();
}

// A toon compiled elsewhere (by the page's other instance of this module)
// taken as the last toon that compiled.
void StudioTakeToon(const unsigned char *bytes, int size)
{
    studio.toon.assign(bytes, bytes + (bytes && size > 0 ? size : 0));
}

// Puts the last toon that compiled on the stage and starts its play at time
// 0; when survey is not 0, after playing it through once for StudioFrames.
// Returns 1, or 0 when it cannot be played: the stage is then empty, and the
// toon played before is the one StudioSeek plays again.
int StudioPlay(int survey)
{
    if (studio.toon.empty() || !WriteBytes(TOON_PATH, studio.toon.data(), studio.toon.size()))
        return 0;
    ToonBytes before = studio.playing;
    studio.playing = studio.toon;
    if (survey && StartSurvey())
        SurveySteps(-1);
    if (StartPlay())
        return 1;
    // a toon the stage cannot play leaves the one before as what a seek
    // plays again
    studio.playing = before;
    if (!before.empty())
        WriteBytes(TOON_PATH, before.data(), before.size());
    return 0;
}

// The survey of the last toon that compiled, a number of timers at a time
// (all of them when timers is negative): StudioSurvey starts it and fires
// the first timers, StudioSurveyMore goes on. Each returns 1 while more is to
// come and 0 once the frames are there for StudioFrames, the stage then
// closed; -1 when the toon cannot be played, or another call took the stage
// and so ended the survey.
int StudioSurveyMore(int timers);

int StudioSurvey(int timers)
{
    if (studio.toon.empty() || !WriteBytes(TOON_PATH, studio.toon.data(), studio.toon.size()))
        return -1;
    studio.playing = studio.toon;
    if (!StartSurvey())
        return -1;
    return StudioSurveyMore(timers);
}

int StudioSurveyMore(int timers)
{
    if (!studio.surveying)
        return -1;
    if (SurveySteps(timers))
        return 1;
    CloseStudioStage();
    return 0;
}

// Moves the play's virtual clock on. Returns 1 while the play goes on.
int StudioAdvance(int milliseconds)
{
    studio.changed[0] = studio.changed[1] = studio.changed[2] = studio.changed[3] = 0;
    Advance(milliseconds);
    return studio.going;
}

// Moves the play's virtual clock on drawing nothing, for a seek taken in
// steps: the window shows what it should only after StudioShow. Returns 1
// while the play goes on.
int StudioAdvanceUnseen(int milliseconds)
{
    if (!studio.stageOpen)
        return 0;
    studio.going = AdvanceStageUnseen(milliseconds);
    return studio.going;
}

// Paints the window once as the play leaves it now, all of it changed.
// Returns 1 while the play goes on.
int StudioShow(void)
{
    if (!studio.stageOpen)
        return 0;
    StageView view;
    studio.going = ShowStage(&view);
    studio.view = view;
    studio.changed[0] = studio.changed[1] = 0;
    studio.changed[2] = view.width;
    studio.changed[3] = view.height;
    return studio.going;
}

// Starts the play again and runs it to the time given. Returns 1 while the
// play goes on.
int StudioSeek(int milliseconds)
{
    if (studio.playing.empty() || !StartPlay())
        return 0;
    // the steps on the way are not drawn: the window is painted once where
    // the play is then
    if (milliseconds > 0) {
        StageView view;
        studio.going = SeekStage(milliseconds, &view);
        studio.view = view;
    }
    studio.changed[0] = studio.changed[1] = 0;
    studio.changed[2] = studio.view.width;
    studio.changed[3] = studio.view.height;
    return studio.going;
}

// The window's pixels, 0x00RRGGBB, top-down; its size; the rectangle the
// last advance or seek changed (left, top, right, bottom); the play's
// virtual time in milliseconds and the frame it is at.
const uint32_t *StudioPixels(void)
{
    return studio.stageOpen ? studio.view.pixels : NULL;
}

int StudioWidth(void)
{
    return studio.stageOpen ? studio.view.width : 0;
}

int StudioHeight(void)
{
    return studio.stageOpen ? studio.view.height : 0;
}

const int *StudioChanged(void)
{
    return studio.changed;
}

double StudioTime(void)
{
    return studio.stageOpen ? (double)studio.view.time : 0;
}

int StudioFrame(void)
{
    return studio.stageOpen ? StageFrame() : -1;
}

// The frame he stands at, his walk to it over, or -1 while he walks, is
// offstage or no play is on.
int StudioStanding(void)
{
    int frame = studio.stageOpen ? StageFrame() : -1;
    if (!studio.stageOpen || !engine.placed || engine.walking || frame < 0 ||
        frame >= engine.frameCount)
        return -1;
    return frame;
}

// Where he is drawn in the window: left, top, right, bottom; all 0 when he
// is not.
const int *StudioCharacter(void)
{
    const Sprite &him = engine.character;
    bool shown = studio.stageOpen && engine.placed && him.width > 0;
    studio.character[0] = shown ? him.drawnX : 0;
    studio.character[1] = shown ? him.drawnY : 0;
    studio.character[2] = shown ? him.drawnX + him.width : 0;
    studio.character[3] = shown ? him.drawnY + him.height : 0;
    return studio.character;
}

// The picture of a pose (0..7) he closes a walk in, 0x00RRGGBB top-down,
// black where nothing is drawn; StudioPictureSize gives width and height.
// Null when it cannot be had.
const uint32_t *StudioPosePicture(int pose)
{
    if (!studio.stageOpen ||
        !StagePosePicture(pose, &studio.picture, &studio.pictureSize[0], &studio.pictureSize[1]))
        return NULL;
    return studio.picture.data();
}

const int *StudioPictureSize(void)
{
    return studio.pictureSize;
}

// {"length":MS,"frames":[{"frame":K,"start":MS,"stand":MS,"talk":MS}, ...]}
const char *StudioFrames(void)
{
    return studio.framesJson.c_str();
}

}  // extern "C"
