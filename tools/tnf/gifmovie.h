// gifmovie.h - an animated GIF of a window that changes on a clock, written
// with giflib. One palette serves the whole animation; each frame is the
// rectangle that changed, with the pixels that did not change transparent,
// and lasts until the next change.
#ifndef TUMBO_GIFMOVIE_H
#define TUMBO_GIFMOVIE_H

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "stage.h"

struct GifFileType;

struct GifMovie {
    GifFileType *file = nullptr;
    int width = 0, height = 0;
    std::vector<uint32_t> palette;                  // 0xRRGGBB; the last entry unused: transparent
    std::unordered_map<uint32_t, uint8_t> indexOf;  // colour -> palette index
    std::vector<uint32_t> shown;                    // what the frames written so far show
    std::vector<uint32_t> latest;                   // the window as of the pending frame
    bool pending = false;
    int64_t pendingTime = 0;
    int pendingLeft = 0, pendingTop = 0, pendingRight = 0, pendingBottom = 0;
    bool anyWritten = false;
    int frames = 0;      // frames written
    int64_t delays = 0;  // their delays, hundredths of a second
    bool exact = true;   // every colour of the picture in the palette
    // recent answers of the palette: cachedColour holds no colour at first
    static const int CACHE_BITS = 10;
    uint32_t cachedColour[1 << CACHE_BITS];
    uint8_t cachedIndex[1 << CACHE_BITS];
    GifMovie()
    {
        for (uint32_t &colour : cachedColour)
            colour = 0xFFFFFFFF;
    }
};

// Writes into the open file handle (giflib takes it over, and closes it on
// EndGifMovie or AbortGifMovie). The first view is the whole window before
// the play; the palette holds keptColours exactly, and the first view's
// colours exactly where they fit, or quantised once for the whole animation.
bool StartGifMovie(GifMovie *movie, int fileHandle, const StageView &first,
                   const std::vector<uint32_t> &keptColours, std::string *error);
// A later view: a frame where it changed the picture, nothing where it did not.
bool AddGifFrame(GifMovie *movie, const StageView &view, std::string *error);
// Writes the last frame, lasting until endTime, and closes the file.
bool EndGifMovie(GifMovie *movie, int64_t endTime, std::string *error);
void AbortGifMovie(GifMovie *movie);

#endif  // TUMBO_GIFMOVIE_H
