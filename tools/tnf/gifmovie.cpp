// gifmovie.cpp - the animated GIF: palette, frames and timing, encoded by
// giflib. A frame is written once the next change is known, since its delay
// comes before its pixels in the file. Delays are the differences of the
// changes' times rounded to hundredths, so they add up to the play's length.
#include "gifmovie.h"

#include <gif_lib.h>
#include <string.h>

#include <algorithm>
#include <set>

// Turns a series of window pictures into GIF frames, one frame behind. StartGifMovie settles the
// palette and holds the whole first picture as the pending frame; AddGifFrame compares each later
// view with latest, has WritePending write the held frame now that its length is known, and holds
// the changed rectangle instead; EndGifMovie writes the last one and closes the file. PutFrame
// brings shown up to latest inside the rectangle it writes, so the two pictures are equal whenever
// nothing is pending. Views must come in order of time, and after a failed start AbortGifMovie
// closes the file.
static const int LONGEST_DELAY = 65535;  // hundredths; a longer wait takes more frames

// Rounds half up, for times from 0 on. Changes at 0, 33, 66 and 100 ms become 0, 3, 7 and 10,
// whose differences 3, 4 and 3 add up to 10; rounding each wait by itself would give 3, 3 and 3.
static int64_t Hundredths(int64_t milliseconds)
{
    return (milliseconds + 5) / 10;
}

static std::string GifError(const char *what, int code)
{
    // GifErrorString gives null for a code it does not know, and a std::string cannot be built
    // from null.
    const char *text = GifErrorString(code);
    return std::string(what) + ": " + (text ? text : "GIF error");
}

static uint8_t LookUpIndex(GifMovie *movie, uint32_t colour)
{
    auto found = movie->indexOf.find(colour);
    if (found != movie->indexOf.end())
        return found->second;
    // a colour no source foretold: the nearest entry, from now on
    int best = 0;
    int64_t bestDistance = -1;
    // The last entry is left out of the search: it is the transparent index, and a colour given it
    // would vanish. On equal distances the earlier entry stays.
    for (size_t i = 0; i + 1 < movie->palette.size(); i++) {
        int dr = (int)(colour >> 16 & 0xFF) - (int)(movie->palette[i] >> 16 & 0xFF);
        int dg = (int)(colour >> 8 & 0xFF) - (int)(movie->palette[i] >> 8 & 0xFF);
        int db = (int)(colour & 0xFF) - (int)(movie->palette[i] & 0xFF);
        int64_t distance = (int64_t)dr * dr + (int64_t)dg * dg + (int64_t)db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = (int)i;
            bestDistance = distance;
        }
    }
    movie->exact = false;
    // Remembered, so that the colour keeps this entry for the rest of the animation and is
    // searched for once.
    movie->indexOf[colour] = (uint8_t)best;
    return (uint8_t)best;
}

// The palette index of a colour, through a small cache of recent answers:
// a frame asks for few colours, many times each.
static uint8_t IndexOf(GifMovie *movie, uint32_t colour)
{
    // The product wraps at 32 bits and its top ten bits pick one of 1024 slots. Two colours that
    // share a slot push each other out; since the whole colour is compared, that costs a lookup
    // but never gives a wrong index. The answers stay valid because the palette is fixed before
    // the first frame is written.
    size_t slot = (colour * 2654435761u) >> (32 - GifMovie::CACHE_BITS);
    if (movie->cachedColour[slot] != colour) {
        movie->cachedColour[slot] = colour;
        movie->cachedIndex[slot] = LookUpIndex(movie, colour);
    }
    return movie->cachedIndex[slot];
}

// Kept colours first, then the background's: all of them when they fit,
// otherwise the background quantised into the entries left.
static void MakePalette(GifMovie *movie, const StageView &first,
                        const std::vector<uint32_t> &keptColours)
{
    // At most 254 kept colours are taken, so the background has at least one entry even then.
    const size_t MOST = 255;  // one index stays for transparency
    std::vector<uint32_t> colours(keptColours.begin(),
                                  keptColours.begin() + std::min(keptColours.size(), MOST - 1));
    for (size_t i = 0; i < colours.size(); i++)
        movie->indexOf[colours[i]] = (uint8_t)i;
    size_t count = (size_t)first.width * first.height;
    std::set<uint32_t> background;
    for (size_t i = 0; i < count; i++) {
        uint32_t colour = first.pixels[i] & 0xFFFFFF;
        if (i > 0 && colour == (first.pixels[i - 1] & 0xFFFFFF))
            continue;  // the one before was looked at
        if (!movie->indexOf.count(colour))
            background.insert(colour);
    }

    if (colours.size() + background.size() <= MOST) {
        for (uint32_t colour : background) {
            movie->indexOf[colour] = (uint8_t)colours.size();
            colours.push_back(colour);
        }
    } else {
        std::vector<GifByteType> red(count), green(count), blue(count), index(count);
        for (size_t i = 0; i < count; i++) {
            red[i] = (GifByteType)(first.pixels[i] >> 16);
            green[i] = (GifByteType)(first.pixels[i] >> 8);
            blue[i] = (GifByteType)first.pixels[i];
        }
        // With 10 kept colours, giflib may make up to 245 more. It sets size to the number it
        // really made, and its indices count from 0, hence base.
        int size = (int)(MOST - colours.size());
        std::vector<GifColorType> map((size_t)size);
        size_t base = colours.size();
        // If quantising fails, the palette holds the kept colours alone and LookUpIndex finds the
        // nearest of them for the rest.
        if (GifQuantizeBuffer((unsigned)first.width, (unsigned)first.height, &size, red.data(),
                              green.data(), blue.data(), index.data(), map.data()) == GIF_OK) {
            for (int i = 0; i < size; i++)
                colours.push_back((uint32_t)map[i].Red << 16 | (uint32_t)map[i].Green << 8 |
                                  map[i].Blue);
            for (size_t i = 0; i < count; i++) {
                uint32_t colour = first.pixels[i] & 0xFFFFFF;
                // A kept colour that also occurs in the first picture stays on its exact entry.
                if (!movie->indexOf.count(colour))
                    movie->indexOf[colour] = (uint8_t)(base + index[i]);
            }
        }
        movie->exact = false;
    }
    // GifMakeMapObject takes only powers of two, and one entry beyond the colours is needed for
    // transparency. Five colours give 8 entries: 7 is transparent, 5 and 6 are black filling. 255
    // colours give 256, the most an index byte can tell apart.
    size_t entries = 2;
    while (entries < colours.size() + 1)
        entries *= 2;
    colours.resize(entries, 0);
    movie->palette = colours;
}

static int TransparentIndex(const GifMovie *movie)
{
    return (int)movie->palette.size() - 1;
}

// Writes the rectangle of latest, right and bottom exclusive, and copies what it writes into
// shown. With see set, pixels that shown already has become transparent.
static bool PutFrame(GifMovie *movie, int left, int top, int right, int bottom, int delay, bool see,
                     std::string *error)
{
    GraphicsControlBlock control;
    // The frame stays on the screen when its time is up, which is what lets the next one leave
    // pixels transparent.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = see ? TransparentIndex(movie) : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(movie->file, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(movie->file, left, top, right - left, bottom - top, false, NULL) ==
            GIF_ERROR) {
        *error = GifError("writing a frame", movie->file->Error);
        return false;
    }
    std::vector<GifPixelType> line((size_t)(right - left));
    GifPixelType transparent = (GifPixelType)TransparentIndex(movie);
    uint32_t lastColour = 0xFFFFFFFF;  // a run of one colour is looked up once
    GifPixelType lastIndex = 0;
    for (int y = top; y < bottom; y++) {
        const uint32_t *now = movie->latest.data() + (size_t)y * movie->width + left;
        uint32_t *before = movie->shown.data() + (size_t)y * movie->width + left;
        GifPixelType *out = line.data();
        for (int x = 0; x < right - left; x++) {
            uint32_t colour = now[x];
            // Compares the window's own colours, not palette indices, so shown must hold
            // unquantised values too.
            if (see && colour == before[x]) {
                out[x] = transparent;
                continue;
            }
            if (colour != lastColour) {
                lastColour = colour;
                lastIndex = IndexOf(movie, colour);
            }
            out[x] = lastIndex;
            before[x] = colour;
        }
        if (EGifPutLine(movie->file, line.data(), right - left) == GIF_ERROR) {
            *error = GifError("writing a frame", movie->file->Error);
            return false;
        }
    }
    movie->frames++;
    movie->delays += delay;
    return true;
}

// Writes the pending frame with its delay up to time; a delay longer than one
// frame holds goes on in frames of one transparent pixel.
static bool WritePending(GifMovie *movie, int64_t time, std::string *error)
{
    // The time must not lie before pendingTime, or the delay would be negative. The first frame is
    // written without transparency: shown starts as all zeros, and black pixels would otherwise
    // count as already there.
    int64_t delay = Hundredths(time) - Hundredths(movie->pendingTime);
    int first = (int)std::min<int64_t>(delay, LONGEST_DELAY);
    if (!PutFrame(movie, movie->pendingLeft, movie->pendingTop, movie->pendingRight,
                  movie->pendingBottom, first, movie->anyWritten, error))
        return false;
    movie->anyWritten = true;
    // A wait of 140000 hundredths becomes 65535 on the frame itself, then fillers of 65535 and
    // 8930. By now shown equals latest, so the filler's one pixel comes out transparent.
    for (delay -= first; delay > 0; delay -= LONGEST_DELAY)
        if (!PutFrame(movie, 0, 0, 1, 1, (int)std::min<int64_t>(delay, LONGEST_DELAY), true, error))
            return false;
    movie->pending = false;
    return true;
}

bool StartGifMovie(GifMovie *movie, int fileHandle, const StageView &first,
                   const std::vector<uint32_t> &keptColours, std::string *error)
{
    int code = 0;
    movie->file = EGifOpenFileHandle(fileHandle, &code);
    if (!movie->file) {
        *error = GifError("starting the GIF", code);
        return false;
    }
    movie->width = first.width;
    movie->height = first.height;
    MakePalette(movie, first, keptColours);
    ColorMapObject *map = GifMakeMapObject((int)movie->palette.size(), NULL);
    if (!map) {
        *error = "starting the GIF: no memory for the palette";
        return false;
    }
    for (size_t i = 0; i < movie->palette.size(); i++) {
        map->Colors[i].Red = (GifByteType)(movie->palette[i] >> 16);
        map->Colors[i].Green = (GifByteType)(movie->palette[i] >> 8);
        map->Colors[i].Blue = (GifByteType)movie->palette[i];
    }
    // Delays, transparency and looping are extensions of GIF89a, and the version has to be chosen
    // before the screen descriptor is written.
    EGifSetGifVersion(movie->file, true);
    static const GifByteType NETSCAPE[] = "NETSCAPE2.0";
    // The sub-block's id 1, then the number of repeats in two bytes, low byte first; 0 repeats
    // without end.
    static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
    bool ok = EGifPutScreenDesc(movie->file, first.width, first.height, 8, 0, map) != GIF_ERROR &&
              EGifPutExtensionLeader(movie->file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
              EGifPutExtensionBlock(movie->file, 11, NETSCAPE) != GIF_ERROR &&
              EGifPutExtensionBlock(movie->file, 3, LOOP_FOREVER) != GIF_ERROR &&
              EGifPutExtensionTrailer(movie->file) != GIF_ERROR;
    // giflib made its own copy of the map for the screen descriptor, so this one goes whether or
    // not the writing worked.
    GifFreeMapObject(map);
    if (!ok) {
        *error = GifError("starting the GIF", movie->file->Error);
        return false;
    }
    size_t count = (size_t)first.width * first.height;
    // latest is kept without the top byte, since comparisons and palette lookups work on 0xRRGGBB
    // alone.
    movie->shown.assign(count, 0);
    movie->latest.assign(first.pixels, first.pixels + count);
    for (uint32_t &pixel : movie->latest)
        pixel &= 0xFFFFFF;
    movie->pending = true;
    movie->pendingTime = first.time;
    movie->pendingLeft = movie->pendingTop = 0;
    movie->pendingRight = first.width;
    movie->pendingBottom = first.height;
    return true;
}

bool AddGifFrame(GifMovie *movie, const StageView &view, std::string *error)
{
    // the part of the written rectangle that differs from the picture so far:
    // each row's first and last difference
    int left = view.right, top = view.bottom, right = view.left, bottom = view.top;
    for (int y = view.top; y < view.bottom; y++) {
        const uint32_t *now = view.pixels + (size_t)y * view.width;
        const uint32_t *before = movie->latest.data() + (size_t)y * movie->width;
        int first = view.left;
        while (first < view.right && (now[first] & 0xFFFFFF) == before[first])
            first++;
        if (first == view.right)
            continue;
        int last = view.right - 1;
        // Needs no bound: the row has a difference at first, where the scan stops at the latest.
        while ((now[last] & 0xFFFFFF) == before[last])
            last--;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    // The bounds began inside out, so they are still crossed when no row differed.
    if (left >= right)
        return true;  // nothing changed: the frame before lasts longer
    // Changes at 101 and 104 ms both round to 10 and share a frame over the union of their
    // rectangles; one at 105 ms rounds to 11 and gets its own. Without the merge the earlier frame
    // would have a delay of 0.
    bool sameInstant = movie->pending && Hundredths(view.time) == Hundredths(movie->pendingTime);
    if (sameInstant) {
        // the same instant in hundredths: one frame
        left = std::min(left, movie->pendingLeft);
        top = std::min(top, movie->pendingTop);
        right = std::max(right, movie->pendingRight);
        bottom = std::max(bottom, movie->pendingBottom);
    } else if (movie->pending && !WritePending(movie, view.time, error)) {
        return false;
    }
    // Only now may latest change: WritePending above takes the held frame's pixels from it.
    for (int y = top; y < bottom; y++) {
        uint32_t *latest = movie->latest.data() + (size_t)y * movie->width;
        const uint32_t *now = view.pixels + (size_t)y * view.width;
        for (int x = left; x < right; x++)
            latest[x] = now[x] & 0xFFFFFF;
    }
    movie->pending = true;
    if (!sameInstant)
        movie->pendingTime = view.time;
    movie->pendingLeft = left;
    movie->pendingTop = top;
    movie->pendingRight = right;
    movie->pendingBottom = bottom;
    return true;
}

bool EndGifMovie(GifMovie *movie, int64_t endTime, std::string *error)
{
    if (movie->pending && !WritePending(movie, endTime, error)) {
        AbortGifMovie(movie);
        return false;
    }
    int code = 0;
    int closed = EGifCloseFile(movie->file, &code);
    // Cleared on failure as well, so a later AbortGifMovie does not close the file twice.
    movie->file = nullptr;
    if (closed == GIF_ERROR) {
        *error = GifError("finishing the GIF", code);
        return false;
    }
    return true;
}

// Does nothing when no file is open, so it may follow a failed EndGifMovie or a movie that never
// started.
void AbortGifMovie(GifMovie *movie)
{
    if (movie->file) {
        int code = 0;
        EGifCloseFile(movie->file, &code);
        movie->file = nullptr;
    }
}
