// random.cpp - the mouth's pseudo-random generator: a linear congruential
// generator with results 0..32767, the same in every build, and the draw of a
// value in a range.
#include "engine.h"

static uint32_t randomState = 1;

void SeedRandom(uint32_t seed)
{
    randomState = seed;
}

static const uint32_t MULTIPLIER = 214013u, INCREMENT = 2531011u;

static int Drawn(uint32_t state)
{
    return (int)((state >> 16) & 0x7FFF);
}

int NextRandom(void)
{
    randomState = randomState * MULTIPLIER + INCREMENT;
    return Drawn(randomState);
}

// The generator run 1..LEAPS times at once: the state after k + 1 draws is
// the state times steps[k].multiplier plus steps[k].increment.
static const int LEAPS = 8;
struct Leap {
    uint32_t multiplier, increment;
};
struct LeapTable {
    Leap steps[LEAPS];
};

static constexpr LeapTable MakeLeaps(void)
{
    LeapTable table = {};
    uint32_t multiplier = 1, increment = 0;
    for (int k = 0; k < LEAPS; k++) {
        multiplier *= MULTIPLIER;
        increment = increment * MULTIPLIER + INCREMENT;
        table.steps[k] = Leap{multiplier, increment};
    }
    return table;
}

static constexpr LeapTable leaps = MakeLeaps();

// A tenth of the first draw that falls in lo..hi, the generator left just
// past it. A mouth shape takes a thousand draws on average, so they are made
// LEAPS at a time, each from the same state rather than from the one before,
// and compared with the range scaled up once.
int RandomBetween(int lo, int hi)
{
    const int highestTenth = 32767 / 10;
    // a range the generator cannot reach would never end the draw
    if (hi < lo || hi < 0 || lo > highestTenth)
        return lo;
    if (lo < 0)
        lo = 0;
    if (hi > highestTenth)
        hi = highestTenth;
    const unsigned first = (unsigned)lo * 10, span = (unsigned)(hi - lo) * 10 + 9;
    uint32_t state = randomState;
    for (;;) {
        uint32_t next[LEAPS];
        unsigned hits = 0;
        for (int k = 0; k < LEAPS; k++) {
            next[k] = state * leaps.steps[k].multiplier + leaps.steps[k].increment;
            hits |= (unsigned)((unsigned)Drawn(next[k]) - first <= span) << k;
        }
        if (hits) {
            int k = 0;
            while (!(hits & 1u << k))
                k++;
            randomState = next[k];
            return Drawn(next[k]) / 10;
        }
        state = next[LEAPS - 1];
    }
}
