// background_fuzz - any bytes as the .bmp background of the preview's stage:
// a picture the stage refuses has its reason, the same one opening the stage
// over it gives, and one it does not refuse opens the stage and is painted
// under him, tiled over a window wider and taller than most pictures made.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzzhost.h"
#include "stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = FuzzScratchPath(".bmp");
    if (!WriteFuzzFile(path, data, size))
        FuzzFail("background_fuzz", "the picture could not be written");
    std::string fault = BackgroundFault(path);
    StageBackground background;
    background.file = path;
    std::string error;
    bool opened = OpenStage(37, 29, background, &error);
    CloseStage();
    if (!fault.empty() && fault.find("cannot be read") == 0)
        FuzzFail("background_fuzz", fault.c_str());
    if (opened && !fault.empty())
        FuzzFail("background_fuzz", ("a refused picture opened the stage: " + fault).c_str());
    if (!opened && fault.empty())
        FuzzFail("background_fuzz", ("a picture without fault did not open the stage: " + error).c_str());
    if (!opened && error != "the background " + path + " cannot be shown: " + fault)
        FuzzFail("background_fuzz", ("the stage gave another reason: " + error).c_str());
    return 0;
}
