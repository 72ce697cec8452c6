// characterbench - what putting a character in use costs: a pack of the
// built-in pictures (31 pictures of 4 bits) loaded from a file, read and
// checked whole, beside the built-in pictures loaded from the resources, in
// the same run. Both go through TumboLoadCharacterFile, so both free the
// character before. Prints the medians and their ratio.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine.h"

static const int SAMPLES = 200;

typedef std::vector<unsigned char> Bytes;

static const char *const PICTURE_NAMES[PACK_MAX_PICTURES] = {
    "tul2r1", "tul2r2", "tul2r3", "tul2r4", "tul2r5",   "tul2r6",  "tul2r7",  "tul2r8",
    "tur2l1", "tur2l2", "tur2l3", "tur2l4", "tur2l5",   "tur2l6",  "tur2l7",  "tur2l8",
    "tultn1", "tultn2", "turtn1", "turtn2", "pose01",   "pose02",  "pose03",  "pose04",
    "pose05", "pose06", "pose07", "pose08", "expresns", "bubleft", "bubright"};

static double Now(void)
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static void Put32(Bytes &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (unsigned char)(value >> (8 * i));
}

// The built-in pictures of the program's resources as one pack.
static Bytes BuiltInPack(void)
{
    Bytes pack(48 + 8 * PACK_MAX_PICTURES, 0);
    memcpy(pack.data(), "TumboChr", 8);
    Put32(pack, 8, 1);
    Put32(pack, 12, PACK_MAX_PICTURES);
    memcpy(pack.data() + 16, "Tumbo", 5);
    for (int i = 0; i < PACK_MAX_PICTURES; i++) {
        HRSRC found = FindResourceA(GetModuleHandleA(NULL), PICTURE_NAMES[i], RT_BITMAP);
        HGLOBAL loaded = found ? LoadResource(GetModuleHandleA(NULL), found) : NULL;
        const unsigned char *dib = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
        if (!dib)
            return Bytes();
        // 16 colours of 4 bits: the header, the table and the rows
        size_t size =
            40 + 64 +
            (size_t)((dib[4] | dib[5] << 8) * 4 + 31) / 32 * 4 * (size_t)(dib[8] | dib[9] << 8);
        Put32(pack, 48 + 8 * i, (uint32_t)pack.size());
        Put32(pack, 52 + 8 * i, (uint32_t)size);
        pack.insert(pack.end(), dib, dib + size);
    }
    return pack;
}

static double TimeLoads(const char *path)
{
    std::vector<double> samples;
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        int used = TumboLoadCharacterFile(path);
        samples.push_back(Now() - start);
        if (!used) {
            fprintf(stderr, "characterbench: %s was refused\n", path ? path : "Tumbo");
            return -1;
        }
    }
    return Median(samples);
}

int main(void)
{
    AttachEngine(GetModuleHandleA(NULL));
    Bytes pack = BuiltInPack();
    char folder[MAX_PATH] = ".";
#ifdef _WIN32
    GetTempPathA(sizeof folder, folder);
#else
    strcpy(folder, "/tmp/");
#endif
    std::string path = std::string(folder) + "characterbench.tch";
    FILE *out = fopen(path.c_str(), "wb");
    if (pack.empty() || !out || fwrite(pack.data(), 1, pack.size(), out) != pack.size()) {
        fprintf(stderr, "characterbench: cannot write %s\n", path.c_str());
        return 1;
    }
    fclose(out);
    double builtIn = TimeLoads(NULL);
    double fromPack = TimeLoads(path.c_str());
    remove(path.c_str());
    DetachEngine();
    if (builtIn < 0 || fromPack < 0)
        return 1;
    printf("character loads, median of %d each:\n", SAMPLES);
    printf("  %-44s %10.1f us\n", "built-in pictures from the resources", builtIn);
    printf("  %-44s %10.1f us\n", "a pack of the same pictures from a file", fromPack);
    printf("  %-44s %10zu\n", "bytes of the pack", pack.size());
    printf("  %-44s %10.2f\n", "pack / built-in", fromPack / builtIn);
    return 0;
}
