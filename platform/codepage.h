// codepage.h - the layer's ANSI code page, Windows-1252: bytes below 0x80 and
// from 0xA0 on are their own code points; the 32 between are these. The five
// bytes Windows leaves undefined stand for the C1 controls of the same number.
#ifndef TUMBO_PLATFORM_CODEPAGE_H
#define TUMBO_PLATFORM_CODEPAGE_H

#include <stdint.h>

// The Unicode character a Windows-1252 byte stands for.
inline uint32_t CodePointOf1252(unsigned char c)
{
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0)
        return high[c - 0x80];
    return c;
}

#endif  // TUMBO_PLATFORM_CODEPAGE_H
