// fuzzdriver.cpp - runs a fuzz target without libFuzzer, for the test run:
// first every input file given (the seeds and the inputs of past findings),
// then inputs made by mutating them with a fixed-seed generator, until the
// given seconds have passed or the given number of inputs has been made
// (whichever comes first; a count alone runs without a time limit, which a
// profile wants to be the same every time). Each made input is written to a file first, so
// that a failure leaves the input that caused it.
// usage: <target> [-seconds=N] [-runs=N] [-seed=N] [-save=FILE] [-max_len=N] FILE|FOLDER...
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

typedef std::vector<uint8_t> Bytes;

static Bytes ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static uint64_t state;

static uint32_t Next(void)
{
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(state >> 33);
}

// A few random edits: a byte changed, bytes inserted or removed, a piece of
// another seed spliced in.
static size_t maxLength = 8192;

static Bytes Mutate(const std::vector<Bytes> &seeds)
{
    Bytes input = seeds.empty() ? Bytes() : seeds[Next() % seeds.size()];
    int edits = 1 + Next() % 8;
    for (int e = 0; e < edits; e++) {
        size_t at = input.empty() ? 0 : Next() % input.size();
        switch (Next() % 5) {
        case 0:
        case 1:
            if (!input.empty())
                input[at] = (uint8_t)Next();
            break;
        case 2:
            input.insert(input.begin() + (ptrdiff_t)at, 1 + Next() % 8, (uint8_t)Next());
            break;
        case 3:
            if (!input.empty())
                input.erase(input.begin() + (ptrdiff_t)at,
                            input.begin() + (ptrdiff_t)std::min(input.size(), at + 1 + Next() % 8));
            break;
        default:
            if (!seeds.empty()) {
                const Bytes &other = seeds[Next() % seeds.size()];
                if (!other.empty()) {
                    size_t from = Next() % other.size();
                    size_t length = std::min(other.size() - from, (size_t)(1 + Next() % 64));
                    input.insert(input.begin() + (ptrdiff_t)at, other.begin() + (ptrdiff_t)from,
                                 other.begin() + (ptrdiff_t)(from + length));
                }
            }
            break;
        }
    }
    if (input.size() > maxLength)
        input.resize(maxLength);
    return input;
}

int main(int argc, char **argv)
{
    double seconds = 0;
    long maxRuns = -1;
    std::string save = "fuzz-input";
    state = 1;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0) {
            seconds = atof(arg.c_str() + 9);
        } else if (arg.rfind("-runs=", 0) == 0) {
            maxRuns = strtol(arg.c_str() + 6, NULL, 10);
        } else if (arg.rfind("-seed=", 0) == 0) {
            state = strtoull(arg.c_str() + 6, NULL, 10);
        } else if (arg.rfind("-max_len=", 0) == 0) {
            maxLength = strtoull(arg.c_str() + 9, NULL, 10);
        } else if (arg.rfind("-save=", 0) == 0) {
            save = arg.substr(6);
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto &entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    seeds.push_back(ReadBytes(entry.path().string()));
        } else if (std::filesystem::is_regular_file(arg)) {
            seeds.push_back(ReadBytes(arg));
        }
    }
    for (const Bytes &seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());

    long runs = 0;
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // the file stays open and is overwritten in place: emptied at every
    // input, some file systems would write it out each time
    int saved = open(save.c_str(), O_WRONLY | O_CREAT, 0644);
    while (maxRuns >= 0 ? runs < maxRuns && (seconds <= 0 || elapsed() < seconds)
                        : elapsed() < seconds) {
        Bytes input = Mutate(seeds);
        if (saved < 0 || pwrite(saved, input.data(), input.size(), 0) != (ssize_t)input.size() ||
            ftruncate(saved, (off_t)input.size()) != 0) {
            fprintf(stderr, "cannot write %s\n", save.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        runs++;
    }
    if (saved >= 0)
        close(saved);
    printf("%zu inputs given, %ld made in %.1f s\n", seeds.size(), runs, elapsed());
    return 0;
}
