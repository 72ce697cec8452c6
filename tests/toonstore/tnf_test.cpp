// tnf_test.cpp - the text form of a toon: the byte layout it compiles to,
// dump then compile giving back the same bytes, errors naming their line,
// and the checks a player would make.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toontext.h"

namespace {

// Gives the tests a toon from a script that has to compile. The check is an EXPECT because Google
// Test's ASSERT macros return without a value and cannot stand in a function that has a result.
// After a failure the caller goes on with an empty toon, so a test that reads fixed offsets needs
// to assert the size first.
ToonBytes Compile(const std::string &script)
{
    ToonBytes toon;
    std::string error;
    EXPECT_TRUE(CompileToonText(script, &toon, &error)) << error << "\n" << script;
    return toon;
}

// Numbers in a toon are little-endian: the bytes 01 00 02 00 read back as 0x00020001. Each byte is
// widened to uint32_t before its shift, as an int shifted by 24 could reach the sign bit. The
// caller keeps at + 3 inside the toon.
uint32_t U32At(const ToonBytes &toon, size_t at)
{
    return (uint32_t)toon[at] | (uint32_t)toon[at + 1] << 8 | (uint32_t)toon[at + 2] << 16 |
           (uint32_t)toon[at + 3] << 24;
}

unsigned U16At(const ToonBytes &toon, size_t at)
{
    return (unsigned)toon[at] | (unsigned)toon[at + 1] << 8;
}

// Takes size bytes as they stand, zeros included, because the length is passed to the constructor.
// A comparison therefore also covers what follows a text's terminator.
std::string FieldAt(const ToonBytes &toon, size_t at, size_t size)
{
    return std::string((const char *)toon.data() + at, size);
}

// Builds the expected content of a fixed field. text must not be longer than size, as the
// subtraction is unsigned and would wrap round to a huge count.
std::string Padded(const std::string &text, size_t size)
{
    return text + std::string(size - text.size(), '\0');
}

// Pins the byte layout. The header takes 104 bytes: magic at 0, version at 32, title at 36, width
// and height at 88 and 90, then frames, speed and reserved at 92, 96 and 100. A frame takes 92
// bytes: x, y, pose, seconds and blink with 4 bytes each, then 72 bytes of text. Frame 1 thus
// starts at 104 + 92 = 196 and its text at 196 + 20 = 216.
TEST(Tnf, CompileLaysOutTheToonRecords)
{
    ToonBytes toon = Compile("title \"All about Tumbo\"  # a comment\n"
                             "design 750 500\n"
                             "speed 3\n"
                             "reserved 8\n"
                             "frame 0\n"
                             "  at 89 -104\n"
                             "  pose 3\n"
                             "  seconds 5\n"
                             "  blink 1\n"
                             "  text \"Yo #1\\r\\n\\\"Dude\\\" \\\\ \\xE9\"\n"
                             "frame\n"
                             "  at 0x10 0xFFFFFFFF\n"
                             "  pose 7\n"
                             "  seconds 1\n");
    ASSERT_EQ(toon.size(), 104u + 2 * 92);
    EXPECT_EQ(FieldAt(toon, 0, 32), Padded("Tumbo Toon Frame File", 32));
    // The script names no version. Its strings hold no character beyond Windows-1252, and \xE9 is
    // an escape for a single byte, so the toon gets the version of code page texts.
    EXPECT_EQ(U32At(toon, 32), 0x00020001u);
    EXPECT_EQ(FieldAt(toon, 36, 52), Padded("All about Tumbo", 52));
    EXPECT_EQ(U16At(toon, 88), 750u);
    EXPECT_EQ(U16At(toon, 90), 500u);
    EXPECT_EQ(U32At(toon, 92), 2u);  // frames defaults to the blocks given
    EXPECT_EQ(U32At(toon, 96), 3u);
    EXPECT_EQ(U32At(toon, 100), 8u);

    EXPECT_EQ(U32At(toon, 104), 89u);
    // Coordinates are signed; -104 is stored in two's complement as 0xFFFFFF98.
    EXPECT_EQ(U32At(toon, 108), (uint32_t)-104);
    EXPECT_EQ(U32At(toon, 112), 3u);
    EXPECT_EQ(U32At(toon, 116), 5u);
    EXPECT_EQ(U32At(toon, 120), 1u);
    // The # inside the quotes belongs to the text, while the one after the title began a comment.
    // The doubled backslashes are C++'s own: the script holds \r, \n, \" and \\, which become one
    // byte each.
    EXPECT_EQ(FieldAt(toon, 124, 72), Padded("Yo #1\r\n\"Dude\" \\ \xE9", 72));

    EXPECT_EQ(U32At(toon, 196), 16u);
    EXPECT_EQ(U32At(toon, 200), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(toon, 204), 7u);
    EXPECT_EQ(U32At(toon, 212), 0u);  // blink defaults to 0
    EXPECT_EQ(FieldAt(toon, 216, 72), std::string(72, '\0'));
}

// A deterministic generator for toons of arbitrary bytes.
uint32_t NextByte(uint32_t *state)
{
    *state = *state * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state, since the low bits of such a generator, a multiply and add
    // modulo 2^32, repeat after short periods; the lowest one just alternates.
    return (*state >> 16) & 0xFF;
}

// Collects the toons for the round trip: five for each of seven sizes and three compiled from
// scripts, 38 in all. Many of those built from bytes are nothing a player would take, but a dump
// has to describe them without loss all the same.
std::vector<ToonBytes> ToonsToRoundTrip(void)
{
    std::vector<ToonBytes> toons;
    // The sizes sit around the places where the layout changes: a header alone (104), a header
    // with 1 or 91 loose bytes, one whole frame (196), one frame with 91 loose bytes, three
    // frames, and three frames with 45 bytes after them. 91 is the longest tail, since 92 bytes
    // would be a frame.
    const size_t sizes[] = {104, 105, 195, 196, 104 + 92 + 91, 104 + 3 * 92, 104 + 3 * 92 + 45};
    uint32_t state = 7;
    for (size_t size : sizes) {
        toons.push_back(ToonBytes(size, 0x00));
        toons.push_back(ToonBytes(size, 0xFF));
        ToonBytes noise(size);
        for (unsigned char &b : noise)
            b = (unsigned char)NextByte(&state);
        toons.push_back(noise);
        // a playable version, frames that disagree with the size, texts
        // mostly unterminated and full of every kind of byte
        noise[32] = 0x01, noise[33] = 0x00, noise[34] = 0x02, noise[35] = 0x00;
        toons.push_back(noise);
        // the same with UTF-8 texts
        noise[32] = 0x02;
        toons.push_back(noise);
    }
    // Every byte value inside texts, and junk after terminators.
    std::string script = "design 640 480\nspeed 3\n";
    // Four texts of 72 bytes hold 288 escapes. They count up from 0 and wrap after 255, at byte 40
    // of the last text, so each byte value occurs and the fields are full to their last byte.
    for (int k = 0; k < 4; k++) {
        script += "frame\n at 1 2\n pose 3\n seconds 4\n text \"";
        for (int i = 0; i < 72; i++) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", (k * 72 + i) & 0xFF);
            script += escape;
        }
        script += "\"\n";
    }
    // The bytes after the first \0 are no part of the text that is spoken, yet they are in the
    // field, so the dump has to write them for the toon to come back the same.
    script += "frame\n at 0 0\n pose 0\n seconds 1\n text \"Hi\\0left over\\0\\0x\"\n";
    toons.push_back(Compile(script));
    toons.push_back(Compile("version 0x00020002\n" + script));
    // UTF-8 texts: a character across the last byte of a full field, one cut
    // by the end of its field, the marks that look like nothing
    toons.push_back(Compile("version 0x00020002\ntitle \"\xE3\x82\xA2\xE2\x80\x8F\"\ndesign 1 1\nspeed 3\n"
                            "frame\n at 1 2\n pose 3\n seconds 4\n text \"" + std::string(69, 'a') +
                            "\\xE3\\x82\\xA2\"\n"
                            "frame\n at 1 2\n pose 3\n seconds 4\n text \"" + std::string(70, 'b') +
                            "\\xE3\\x82\"\n"
                            "frame\n at 1 2\n pose 3\n seconds 4\n text \"\xE2\x80\x8B\xEF\xBB\xBF\xC2\xA0 "
                            "\xD8\xB3\xE0\xB8\x81\xF0\x9F\x99\x82\xEF\xBF\xBF\"\n"));
    return toons;
}

// Checks two things for each toon: compiling its dump returns the same bytes, and dumping that
// result returns the same text. The second holds whenever the first does, as long as a dump
// depends on the bytes alone.
TEST(Tnf, DumpThenCompileGivesBackTheSameBytes)
{
    std::vector<ToonBytes> toons = ToonsToRoundTrip();
    for (size_t i = 0; i < toons.size(); i++) {
        std::string text, again, error;
        ASSERT_TRUE(DumpToonText(toons[i], &text, &error)) << "toon " << i << ": " << error;
        ToonBytes compiled;
        ASSERT_TRUE(CompileToonText(text, &compiled, &error)) << "toon " << i << ": " << error << "\n" << text;
        EXPECT_TRUE(compiled == toons[i]) << "toon " << i << " of " << toons[i].size() << " bytes\n" << text;
        ASSERT_TRUE(DumpToonText(compiled, &again, &error));
        EXPECT_EQ(again, text) << "toon " << i;
    }
}

TEST(Tnf, DumpRefusesBytesWithoutAHeader)
{
    std::string text, error;
    EXPECT_FALSE(DumpToonText(ToonBytes(103, 0), &text, &error));
    EXPECT_EQ(error, "103 bytes hold no toon header (104 bytes)");
}

TEST(Tnf, CompileErrorsNameTheLineAndTheFault)
{
    const std::string head = "design 750 500\nspeed 3\n";
    const std::string frame = "frame\n at 1 2\n pose 3\n seconds 4\n";
    // what a script then lacks is an error of its own, at its end
    const std::string noHeader =
        "\nline 1: the script ends, but the header has no 'design WIDTH HEIGHT' and no 'speed' (1 slow .. 5 fast)";
    const std::string noSpeed = "\nline 1: the script ends, but the header has no 'speed' (1 slow .. 5 fast)";
    // Each case holds the complete error text, so a second message caused by the first fault would
    // fail it. A field in error still counts as given: after 'design 750' the end reports a
    // missing speed but no missing design. A text may have 71 characters, and a 72nd is taken when
    // it is written as an escape, which is why 70 x, \x78 and a plain x are refused as 72. Scripts
    // with zero bytes are built with an explicit length, since a plain literal would end at the
    // first one.
    struct Case {
        std::string script;
        std::string error;
    } cases[] = {
        {"titel \"x\"\n", "line 1: unknown keyword 'titel' (see tnf --help)" + noHeader},
        // a word is named whole up to a bound, what an editor hides as escapes
        {std::string(600, 'x') + "\n",
         "line 1: unknown keyword '" + std::string(32, 'x') + "...' (see tnf --help)" + noHeader},
        {"design 1 1\n\xEF\xBB\xBF\x7F\x0Bspeed 3\n",
         "line 2: unknown keyword '\\xEF\\xBB\\xBF\\x7F\\x0Bspeed' (see tnf --help)"
         "\nline 2: the script ends, but the header has no 'speed' (1 slow .. 5 fast)"},
        {"design 1 1\nspeed \"" + std::string(300, '3') + "\"\n",
         "line 2: the speed must be a number, not \"" + std::string(32, '3') + "...\""},
        {"design 1 1\nspeed " + std::string(300, '9') + "\n",
         "line 2: the speed " + std::string(32, '9') + "... does not fit a 32-bit signed number"},
        {"design 750\n", "line 1: 'design' needs two numbers: width and height" + noSpeed},
        {"design 1 2 3\n", "line 1: 'design' takes only two numbers: width and height; remove what follows" + noSpeed},
        {"design 70000 1\n", "line 1: the design width 70000 is outside 0..65535" + noSpeed},
        {"design -1 1\n", "line 1: the design width -1 is outside 0..65535" + noSpeed},
        {"design 1 1\nspeed fast\n", "line 2: the speed must be a number, not 'fast'"},
        {"design 1 1\nspeed \"3\"\n", "line 2: the speed must be a number, not \"3\""},
        {"design 1 1\nspeed \"3\\r\\n\"\n", "line 2: the speed must be a number, not \"3\\r\\n\""},
        {"design 1 1\nspeed 3000000000\n", "line 2: the speed 3000000000 does not fit a 32-bit signed number"},
        {"version -1\n", "line 1: the version -1 is outside 0..0xFFFFFFFF" + noHeader},
        {"title Tumbo\n", "line 1: the title must be in double quotes, as in title \"...\"" + noHeader},
        {"title \"" + std::string(53, 't') + "\"\n", "line 1: the title is 53 characters long; it holds at most 52" + noHeader},
        {"magic \"" + std::string(33, 'm') + "\"\n", "line 1: the magic is 33 characters long; it holds at most 32" + noHeader},
        {"title \"open\n", "line 1: string has no closing quote" + noHeader},
        {"title \"a\\qb\"\n", "line 1: unknown escape \\q (use \\\\ \\\" \\r \\n \\t \\0 or \\xHH)" + noHeader},
        {"title \"\\x4\"\n", "line 1: \\x needs two hex digits, as in \\x0D" + noHeader},
        {"\"title\"\n", "line 1: a line starts with a keyword, not with a string" + noHeader},
        // a zero byte: a script saved as UTF-16, with its byte order mark or without
        {std::string("\xFF\xFEt\0i\0t\0l\0e\0", 12),
         "line 1: the script has a zero byte here; save it as UTF-8 (not UTF-16), and write a zero byte of a "
         "string as \\0" + noHeader},
        {std::string("design 1 1\n\0s\0p\0e\0e\0d\0", 22),
         "line 2: the script has a zero byte here; save it as UTF-8 (not UTF-16), and write a zero byte of a "
         "string as \\0\nline 2: the script ends, but the header has no 'speed' (1 slow .. 5 fast)"},
        {std::string("title \"a\0b\"\n", 12),
         "line 1: the script has a zero byte here; save it as UTF-8 (not UTF-16), and write a zero byte of a "
         "string as \\0" + noHeader},
        {head + "speed 4\n", "line 3: 'speed' is given twice in the header (first on line 2)"},
        {head + "at 1 2\n", "line 3: 'at' belongs to a frame; start one with 'frame'"},
        {head + frame + "title \"late\"\n", "line 7: 'title' belongs to the header, before the first frame"},
        {head + frame + " pose 4\n", "line 7: 'pose' is given twice in frame 0 (first on line 5)"},
        {head + frame + " text \"" + std::string(73, 'x') + "\"\n",
         "line 7: the text is 73 characters long; a text holds at most 71"},
        {head + frame + " text \"" + std::string(72, 'x') + "\"\n",
         "line 7: the text is 72 characters long; a text holds at most 71"},
        {head + frame + " text \"" + std::string(71, 'x') + "\\x78\\x78\"\n",
         "line 7: the text is 73 characters long; a text holds at most 71"},
        {head + frame + " text \"" + std::string(70, 'x') + "\\x78x\"\n",
         "line 7: the text is 72 characters long; a text holds at most 71"},
        {head + frame + "frame 2\n at 1 2\n pose 0\n seconds 1\n",
         "line 7: this is frame 1 (frames count from 0, in order), not frame 2; the number may be left out"},
        {head + frame + "frame\n at 1 2\n pose 0\n", "line 7: frame 1 has no 'seconds'"},
        {head + "\nframe\n pose 1\n seconds 1\n", "line 4: frame 0 has no 'at X Y'"},
        {"speed 3\n\n# header ends\nframe\n at 1 2\n pose 3\n seconds 4\n",
         "line 4: the first frame starts, but the header has no 'design WIDTH HEIGHT'"},
        {"design 1 1\n", "line 1: the script ends, but the header has no 'speed' (1 slow .. 5 fast)"},
        {"", noHeader.substr(1)},
        {head + "trailing \"ab\"\n" + frame, "line 4: nothing may follow 'trailing' (line 3); it ends the toon"},
        {head + "trailing \"" + std::string(92, 'z') + "\"\n",
         "line 3: trailing is 92 characters long; it holds at most 91; 92 or more make a whole frame: write a "
         "frame block instead"},
    };
    for (const Case &c : cases) {
        ToonBytes toon(3, 1);
        std::string error;
        EXPECT_FALSE(CompileToonText(c.script, &toon, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_TRUE(toon.empty()) << c.script;
    }
}

// The compiler goes on after an error: every fault of the script is told at
// once, each at the line of the field at fault, and none follows from
// another (a field in error is still given).
TEST(Tnf, CompileTellsEveryErrorAtItsOwnLine)
{
    const std::string script = "title \"ok\"\n"           // 1
                               "design 750 500 1\n"       // 2
                               "speed 3\n"                // 3
                               "frame\n"                  // 4
                               "  at 1 2\n"               // 5
                               "  pose three\n"           // 6
                               "  seconds 4\n"            // 7
                               "  text \"" + std::string(75, 'x') + "\"\n"  // 8
                               "frame 5\n"                // 9
                               "  at 1\n"                 // 10
                               "  pose 2\n"               // 11
                               "  colour 3\n"             // 12
                               "frame\n"                  // 13
                               "  pose 1\n";              // 14
    ToonBytes toon;
    ToonScriptReport report;
    EXPECT_FALSE(CompileToonScript(script, &toon, &report));
    EXPECT_TRUE(toon.empty());
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "'design' takes only two numbers: width and height; remove what follows"},
        {6, "pose must be a number, not 'three'"},
        {8, "the text is 75 characters long; a text holds at most 71"},
        {9, "this is frame 1 (frames count from 0, in order), not frame 5; the number may be left out"},
        {9, "frame 1 has no 'seconds'"},
        {10, "'at' needs two numbers: x and y"},
        {12, "unknown keyword 'colour' (see tnf --help)"},
        {13, "frame 2 has no 'at X Y' or 'seconds'"},
    };
    ASSERT_EQ(report.errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(report.errors[i].line, expected[i].first) << report.errors[i].message;
        EXPECT_EQ(report.errors[i].message, expected[i].second);
    }
    // the fields are where the script gives them, whatever their faults
    EXPECT_EQ(report.lines.design, 2);
    ASSERT_EQ(report.lines.frameLines.size(), 3u);
    EXPECT_EQ(report.lines.frameLines[0].pose, 6);
    EXPECT_EQ(report.lines.frameLines[1].frame, 9);
    // 0 is the line of a field the script does not give; the last frame has neither 'at' nor
    // 'seconds'.
    EXPECT_EQ(report.lines.frameLines[2].at, 0);
    // the same errors, a line each, from the command line's call
    std::string error;
    EXPECT_FALSE(CompileToonText(script, &toon, &error));
    EXPECT_EQ(error.substr(0, error.find('\n')),
              "line 2: 'design' takes only two numbers: width and height; remove what follows");
    // The messages have a line feed between them and none at the end, so 8 errors hold 7.
    // std::count returns a signed number, hence the cast on the other side.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), (long)expected.size() - 1);
}

// A check's finding lands at the line of the field it names, or of the
// frame when it names none of the frame's fields.
TEST(Tnf, CheckFindingsHaveTheLinesOfTheirFields)
{
    // The values are out of range for a player but well formed for the compiler, so the script
    // compiles. In frame 1 the fields come in another order than in the toon, so the right line
    // can come only from what was recorded while reading, not from the layout.
    const std::string script = "design 5000 500\n"  // 1
                               "speed 9\n"          // 2
                               "frames 4\n"         // 3
                               "frame\n"            // 4
                               " at 1 2\n"          // 5
                               " pose 8\n"          // 6
                               " seconds 0\n"       // 7
                               "frame\n"            // 8
                               " seconds 1\n"       // 9
                               " pose 1\n"          // 10
                               " at 6000 2\n"       // 11
                               " text \"" + std::string(71, 'u') + "\\x75\"\n";  // 12
    ToonBytes toon;
    ToonScriptReport compiled;
    ASSERT_TRUE(CompileToonScript(script, &toon, &compiled));
    std::string report;
    CheckToon(toon, &report);
    // Each start leaves out the word 'problem: ' or 'warning: ' that opens the report line;
    // ToonFindingLine is given the finding from 'header:' or 'frame N:' on.
    struct Case {
        const char *starts;
        int line;
    } cases[] = {
        {"header: frames is 4", 3},
        {"header: design size 5000 x 500", 1},
        {"header: speed 9", 2},
        {"frame 0: pose 8", 6},
        {"frame 0: seconds is 0", 7},
        {"frame 1: the text is 72", 12},
        {"frame 1: point (6000, 2)", 11},
    };
    for (const Case &c : cases) {
        size_t at = report.find(c.starts);
        ASSERT_NE(at, std::string::npos) << c.starts << " in\n" << report;
        std::string finding = report.substr(at, report.find('\n', at) - at);
        EXPECT_EQ(ToonFindingLine(compiled.lines, finding), c.line) << finding;
    }
    // Names no field, so it goes to the line of the 'frame' keyword. The next two give 0: the
    // script has two frames and no frame 7, and bytes after the last frame belong to no field it
    // gives.
    EXPECT_EQ(ToonFindingLine(compiled.lines, "frame 1: one byte short"), 8);
    EXPECT_EQ(ToonFindingLine(compiled.lines, "frame 7: pose 9 is outside 0..7"), 0);
    EXPECT_EQ(ToonFindingLine(compiled.lines, "10 bytes after the last frame are not played"), 0);
}

// Renumbering writes each frame's number in order and changes nothing else;
// the script compiles to the same toon as before.
TEST(Tnf, RenumberNumbersTheFramesAndKeepsTheRest)
{
    const std::string head = "design 1 1\nspeed 3\n";
    const std::string body = " at 1 1\n pose 1\n seconds 1\n";
    // Besides the number, the cases vary what surrounds it: indentation, a tab, a comment with or
    // without a space before it, and line ends of LF, CR LF and a lone CR. Those must survive
    // while the number is put in or replaced, as 'frame 7' before a CR becomes 'frame 1' before a
    // CR.
    struct Case {
        std::string script, renumbered;
    } cases[] = {
        {head + "frame\n" + body + "frame\n" + body, head + "frame 0\n" + body + "frame 1\n" + body},
        {head + "  frame 3  # the first\n" + body + "\tframe\t# the second\n" + body,
         head + "  frame 0  # the first\n" + body + "\tframe 1\t# the second\n" + body},
        {head + "frame 0\r\n" + body + "frame 7\r" + body + "frame# end\n" + body,
         head + "frame 0\r\n" + body + "frame 1\r" + body + "frame 2# end\n" + body},
        // what only looks like a frame stays
        {"# frame 4\n" + head + "frames 2\nframe 9\n" + body + " text \"frame 2\"\nframeless 1\n",
         "# frame 4\n" + head + "frames 2\nframe 0\n" + body + " text \"frame 2\"\nframeless 1\n"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RenumberToonScript(c.script), c.renumbered) << c.script;
        EXPECT_EQ(RenumberToonScript(c.renumbered), c.renumbered) << c.renumbered;
    }
    const std::string unnumbered = head + "frame\n" + body + "frame\n" + body + "frame\n" + body;
    // The number after 'frame' is checked by the compiler but not stored, so a script with numbers
    // and one without make equal toons.
    EXPECT_TRUE(Compile(RenumberToonScript(unnumbered)) == Compile(unnumbered));
}

// Scripts are UTF-8 and toon strings Windows-1252: each character becomes its
// byte, escapes write any byte, and a dump writes printable bytes back as the
// same characters.
TEST(Tnf, StringsAreUtf8InScriptsAndWindows1252InToons)
{
    // An empty dump stands for a text that is written back as it was given. Some literals are
    // split in two because a C++ \x escape takes in each hex digit that follows it: \xA0 with a b
    // right behind it would be read as one number.
    struct Case {
        std::string text;   // between the quotes, as an editor saves it
        std::string bytes;  // the text field, before its terminator
        std::string dump;   // the text a dump writes; empty: text itself
    } cases[] = {
        {"caf\xC3\xA9", "caf\xE9", ""},
        {"\xE2\x82\xAC \xE2\x80\x9Equoted\xE2\x80\x9C \xE2\x80\x94 \xC5\xB8\xC3\xBF", "\x80 \x84quoted\x93 \x97 \x9F\xFF", ""},
        {"\\xE9\\x80", "\xE9\x80", "\xC3\xA9\xE2\x82\xAC"},
        // no-break space, soft hyphen and the five undefined bytes dump as escapes
        {"a\xC2\xA0" "b\xC2\xAD" "c\xC2\x81" "d", "a\xA0" "b\xAD" "c\x81" "d", "a\\xA0b\\xADc\\x81d"},
        {std::string(71, 'x'), std::string(71, 'x'), ""},
        // the last byte of a full field, which a player never says, only as an escape
        {std::string(71, 'x') + "\\x78", std::string(72, 'x'), ""},
        {std::string(71, 'x') + "\\\\", std::string(71, 'x') + "\\", std::string(71, 'x') + "\\x5C"},
    };
    std::string seventyOne;
    // An é is 2 bytes in the script and 1 in this toon, so the text keeps to the limit of 71
    // although it takes 142 bytes in the script: the length is taken after conversion.
    for (int i = 0; i < 71; i++)
        seventyOne += "\xC3\xA9";  // 142 bytes of UTF-8, 71 in the toon
    const Case counted = {seventyOne, std::string(71, '\xE9'), ""};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(counted);
    for (const Case &c : all) {
        std::string script = "design 1 1\nspeed 3\nframe\n at 1 1\n pose 1\n seconds 1\n text \"" + c.text + "\"\n";
        ToonBytes toon = Compile(script);
        ASSERT_EQ(toon.size(), 104u + 92) << c.text;
        EXPECT_EQ(FieldAt(toon, 124, 72), Padded(c.bytes, 72)) << c.text;
        std::string text, error;
        ASSERT_TRUE(DumpToonText(toon, &text, &error));
        std::string line = "  text \"" + (c.dump.empty() ? c.text : c.dump) + "\"\n";
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
    }
    // a byte order mark before the first line is no part of the script
    EXPECT_TRUE(Compile("\xEF\xBB\xBF" "design 1 2\nspeed 3\n") == Compile("design 1 2\nspeed 3\n"));
}

// A toon whose version says Windows-1252 texts takes only what the code page
// holds; any script must be UTF-8.
TEST(Tnf, CompileRefusesWhatWindows1252CannotHold)
{
    const std::string head = "design 1 1\nspeed 3\nframe\n at 1 1\n pose 1\n seconds 1\n";
    // A version given in the script settles the form of the strings: 0x00020001 and also 7 mean
    // the code page, and a character outside it is then an error that names the line of the
    // version. U+0080 is such a character although the byte 0x80 exists, because that byte is the
    // euro sign; the escape \x80 before it is taken as a byte. Bytes that are no UTF-8 are refused
    // with or without a version, and the message names the first bad one.
    struct Case {
        std::string script;
        const char *error;
    } cases[] = {
        {"version 0x00020001\n" + head + " text \"\xE3\x82\xA2\"\n",
         "line 8: '\xE3\x82\xA2' (U+30A2) is not in Windows-1252, the code page of texts in a toon of version "
         "0x00020001 (given on line 1); write another character or a byte as \\xHH, or leave out the version for "
         "UTF-8 texts"},
        {"title \"smile \xF0\x9F\x99\x82\"\nversion 7\n" + head + " text \"\xC2\x80\"\n",
         "line 1: '\xF0\x9F\x99\x82' (U+1F642) is not in Windows-1252, the code page of texts in a toon of version "
         "0x00000007 (given on line 2); write another character or a byte as \\xHH, or leave out the version for "
         "UTF-8 texts"},
        {"version 0x00020001\n" + head + " text \"\\x80\xC2\x80\"\n",
         "line 8: '\xC2\x80' (U+0080) is not in Windows-1252, the code page of texts in a toon of version "
         "0x00020001 (given on line 1); write another character or a byte as \\xHH, or leave out the version for "
         "UTF-8 texts"},
        {head + " text \"caf\xE9\"\n",
         "line 7: the script is not UTF-8 here (byte 0xE9); save it as UTF-8, or write a byte as \\xHH"},
        {head + " text \"\xC3\xA9\xC3\"\n",
         "line 7: the script is not UTF-8 here (byte 0xC3); save it as UTF-8, or write a byte as \\xHH"},
        // not even in a comment: the script would not be kept as it is
        {"# caf\xE9\n" + head,
         "line 1: the script is not UTF-8 here (byte 0xE9); save it as UTF-8, or write a byte as \\xHH"},
        {"title \"\xC0\xA9\"\n",  // an overlong form
         "line 1: the script is not UTF-8 here (byte 0xC0); save it as UTF-8, or write a byte as \\xHH"
         "\nline 1: the script ends, but the header has no 'design WIDTH HEIGHT' and no 'speed' (1 slow .. 5 fast)"},
        {"title \"\xED\xA0\x80\"\n",  // a surrogate
         "line 1: the script is not UTF-8 here (byte 0xED); save it as UTF-8, or write a byte as \\xHH"
         "\nline 1: the script ends, but the header has no 'design WIDTH HEIGHT' and no 'speed' (1 slow .. 5 fast)"},
    };
    for (const Case &c : cases) {
        ToonBytes toon;
        std::string error;
        EXPECT_FALSE(CompileToonText(c.script, &toon, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
    // the limit counts bytes in the toon
    std::string seventyThree;
    // These are 146 bytes in the script but 73 in the toon. No character calls for UTF-8 here, so
    // the message counts 73 and says nothing of characters that count more than one.
    for (int i = 0; i < 73; i++)
        seventyThree += "\xC3\xA9";
    ToonBytes toon;
    std::string error;
    EXPECT_FALSE(CompileToonText(head + " text \"" + seventyThree + "\"\n", &toon, &error));
    EXPECT_EQ(error, "line 7: the text is 73 characters long; a text holds at most 71");
}

// A script whose strings all have their Windows-1252 bytes makes a toon of
// version 0x00020001; one character beyond the code page makes every string
// of the toon UTF-8, version 0x00020002. A dump of that toon says so and
// writes its characters back.
TEST(Tnf, CompileWritesUtf8ToonsWhereWindows1252Lacks)
{
    const std::string head = "design 1 1\nspeed 3\n";
    const std::string frame = "frame\n at 1 1\n pose 1\n seconds 1\n text ";
    std::string kana;
    for (int i = 0; i < 23; i++)
        kana += "\xE3\x82\xA2";  // 69 bytes
    // The version is chosen for the toon as a whole, so two kana in frame 1 turn the é of the
    // title and of frame 0 from the byte E9 into C3 A9. An escape has no part in that choice and
    // keeps its single byte, even in a UTF-8 toon where that byte is no character.
    struct Case {
        std::string script;
        uint32_t version;
        std::string title, text0, text1;  // the fields, before their zeros
    } cases[] = {
        {head + frame + "\"caf\xC3\xA9 \xE2\x82\xAC" "5\"\n", 0x00020001, "", "caf\xE9 \x80" "5", ""},
        {"title \"Caf\xC3\xA9\"\n" + head + frame + "\"caf\xC3\xA9\"\n" + frame + "\"\xE3\x82\xA2\xE3\x83\xAB\"\n",
         0x00020002, "Caf\xC3\xA9", "caf\xC3\xA9", "\xE3\x82\xA2\xE3\x83\xAB"},
        {"title \"\xF0\x9F\x99\x82\"\n" + head + frame + "\"\xC3\xA9\"\n", 0x00020002, "\xF0\x9F\x99\x82", "\xC3\xA9", ""},
        {head + frame + "\"\xC2\x80\"\n", 0x00020002, "", "\xC2\x80", ""},
        // an escape is its byte in either form, UTF-8 or not
        {head + frame + "\"\\xE9\xD7\xA9\"\n", 0x00020002, "", "\xE9\xD7\xA9", ""},
        {"version 0x00020002\n" + head + frame + "\"caf\xC3\xA9\"\n", 0x00020002, "", "caf\xC3\xA9", ""},
        // UTF-8 up to 71 bytes, and a 72nd as the escape a dump writes
        {head + frame + "\"" + kana + "ab\"\n" + frame + "\"" + kana + "\\x41\\x42\\x43\"\n", 0x00020002, "",
         kana + "ab", kana + "ABC"},
    };
    for (const Case &c : cases) {
        ToonBytes toon = Compile(c.script);
        ASSERT_GE(toon.size(), 104u + 92) << c.script;
        EXPECT_EQ(U32At(toon, 32), c.version) << c.script;
        EXPECT_EQ(FieldAt(toon, 36, 52), Padded(c.title, 52)) << c.script;
        EXPECT_EQ(FieldAt(toon, 124, 72), Padded(c.text0, 72)) << c.script;
        if (toon.size() >= 104 + 2 * 92) {
            EXPECT_EQ(FieldAt(toon, 216, 72), Padded(c.text1, 72)) << c.script;
        }
        std::string text, error;
        ASSERT_TRUE(DumpToonText(toon, &text, &error));
        EXPECT_EQ(text.find("version 0x00020002  # texts in UTF-8\n") != std::string::npos, c.version == 0x00020002)
            << text;
        ToonBytes again;
        ASSERT_TRUE(CompileToonText(text, &again, &error)) << error << "\n" << text;
        EXPECT_TRUE(again == toon) << text;
    }
    // a dump writes UTF-8 characters as themselves
    std::string text, error;
    // cases[1] and, below, cases[4] are picked by position, so a new case belongs at the end of
    // the table, or these numbers have to move with it.
    ASSERT_TRUE(DumpToonText(Compile(cases[1].script), &text, &error));
    EXPECT_NE(text.find("title \"Caf\xC3\xA9\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  text \"\xE3\x82\xA2\xE3\x83\xAB\"\n"), std::string::npos) << text;
    // 0xE9 would open a three-byte character, but the 0xD7 after it is no continuation byte. It is
    // therefore dumped as an escape, while D7 A9 is a whole character and is written as itself.
    ASSERT_TRUE(DumpToonText(Compile(cases[4].script), &text, &error));
    EXPECT_NE(text.find("  text \"\\xE9\xD7\xA9\"\n"), std::string::npos) << text;
}

// A dump of a UTF-8 toon writes each printable character as itself and
// escapes every other byte: bytes that are no UTF-8, the characters that
// look like nothing or move what follows, and the last byte of a full field.
TEST(Tnf, DumpWritesUtf8TextsAsCharacters)
{
    // The bytes are given as escapes so that the compiler stores them untouched, valid or not. The
    // three long cases turn on the last of the 72 bytes: a character that reaches it is escaped
    // whole (69 + 3 and 70 + 2 bytes), while with 68 + 3 + 1 the kana is written as itself and
    // just the final z becomes \x7A.
    struct Case {
        std::string bytes;  // the text field, escaped as the script writes it
        std::string dump;   // the text a dump writes
    } cases[] = {
        {"caf\\xC3\\xA9 \\xE4\\xB8\\x96 \\xF0\\x9F\\x99\\x82", "caf\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\x99\x82"},
        {"a\\xE9b\\xC3", "a\\xE9b\\xC3"},
        {"\\xC2\\xA0\\xC2\\xAD\\xC2\\x85", "\\xC2\\xA0\\xC2\\xAD\\xC2\\x85"},  // no-break space, soft hyphen, a C1 control
        {"\\xE2\\x80\\x8B\\xE2\\x80\\xAE\\xE2\\x80\\xA8\\xEF\\xBB\\xBF\\xEF\\xBF\\xBF",
         "\\xE2\\x80\\x8B\\xE2\\x80\\xAE\\xE2\\x80\\xA8\\xEF\\xBB\\xBF\\xEF\\xBF\\xBF"},
        {"\\xED\\xA0\\x80\\xC0\\xAF", "\\xED\\xA0\\x80\\xC0\\xAF"},  // a surrogate, an overlong form
        {std::string(69, 'a') + "\\xE3\\x82\\xA2", std::string(69, 'a') + "\\xE3\\x82\\xA2"},
        {std::string(68, 'a') + "\\xE3\\x82\\xA2\\x7A", std::string(68, 'a') + "\xE3\x82\xA2\\x7A"},
        {std::string(70, 'a') + "\\xC3\\xA9", std::string(70, 'a') + "\\xC3\\xA9"},
    };
    for (const Case &c : cases) {
        // The version has to be given: escapes do not make a toon UTF-8, and without it these
        // texts would be compiled, and dumped, as Windows-1252.
        ToonBytes toon = Compile("version 0x00020002\ndesign 1 1\nspeed 3\nframe\n at 1 1\n pose 1\n seconds 1\n text \"" +
                                 c.bytes + "\"\n");
        std::string text, error;
        ASSERT_TRUE(DumpToonText(toon, &text, &error));
        std::string line = "  text \"" + c.dump + "\"\n";
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
        ToonBytes again;
        ASSERT_TRUE(CompileToonText(text, &again, &error)) << error;
        EXPECT_TRUE(again == toon) << text;
    }
}

// The limits of a toon of UTF-8 strings count a character beyond ASCII as
// its bytes and tell how many characters fit; no character is ever cut.
TEST(Tnf, CompileMeasuresUtf8StringsInBytes)
{
    const std::string head = "design 1 1\nspeed 3\nframe\n at 1 1\n pose 1\n seconds 1\n";
    // 24 characters of 3 bytes are 72, one over the limit. The cases cut this string at multiples
    // of 3 so that no character is split: 69 bytes are 23 characters, 54 are 18, 33 are 11 and 21
    // are 7.
    std::string kana;
    for (int i = 0; i < 24; i++)
        kana += "\xE3\x82\xA2";  // 72 bytes
    // The number of characters that fit comes from adding whole characters up to 71: of 'a' and 24
    // kana, 1 + 23 * 3 = 70 bytes fit, which is 24 characters. A string may fit as Windows-1252
    // and be too long because another one made the toon UTF-8, as 70 ASCII characters and an é
    // with 70 + 2 = 72; the message then also names the character responsible and its line. With
    // version 0x00020002 given there is no such character to name.
    struct Case {
        std::string script;
        const char *error;
    } cases[] = {
        {head + " text \"" + kana + "\"\n",
         "line 7: the text is 24 characters long, counting 72; a text holds at most 71, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings (its "
         "first 23 characters fit)"},
        {head + " text \"a" + kana + "\"\n",
         "line 7: the text is 25 characters long, counting 73; a text holds at most 71, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings (its "
         "first 24 characters fit)"},
        {head + " text \"" + kana.substr(0, 69) + "\\x41\\x42\\x43\\x44\"\n",
         "line 7: the text is 27 characters long, counting 73; a text holds at most 71, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings (its "
         "first 25 characters fit)"},
        {"title \"" + kana.substr(0, 54) + "\"\n" + head,
         "line 1: the title is 18 characters long, counting 54; it holds at most 52, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings"},
        {"magic \"" + kana.substr(0, 33) + "\"\ntitle \"" + kana.substr(0, 54) + "\"\n" + head,
         "line 1: the magic is 11 characters long, counting 33; it holds at most 32, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings\n"
         "line 2: the title is 18 characters long, counting 54; it holds at most 52, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings"},
        // Windows-1252 strings too long only as UTF-8 name the line that made them so
        {"title \"\xE6\x97\xA5\"\n" + head + " text \"caf\xC3\xA9" + std::string(67, 'x') + "\"\n",
         "line 8: the text is 71 characters long, counting 72; a text holds at most 71, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings (its "
         "first 70 characters fit); the toon's strings are UTF-8 for '\xE6\x97\xA5' (U+65E5) on line 1"},
        {"title \"\xC3\xA9" + std::string(51, 't') + "\"\n" + head + " text \"\xE3\x81\x82\"\n",
         "line 1: the title is 52 characters long, counting 53; it holds at most 52, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings; the "
         "toon's strings are UTF-8 for '\xE3\x81\x82' (U+3042) on line 8"},
        {"version 0x00020002\ntitle \"\xC3\xA9" + std::string(51, 't') + "\"\n" + head,
         "line 2: the title is 52 characters long, counting 53; it holds at most 52, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings"},
        {head + "trailing \"" + kana + kana.substr(0, 21) + "\"\n",
         "line 7: trailing is 31 characters long, counting 93; it holds at most 91, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings; 92 or "
         "more make a whole frame: write a frame block instead"},
    };
    for (const Case &c : cases) {
        ToonBytes toon;
        std::string error;
        EXPECT_FALSE(CompileToonText(c.script, &toon, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(Tnf, CompileAcceptsWindowsLineEnds)
{
    EXPECT_TRUE(Compile("design 1 2\r\nspeed 3\r\n") == Compile("design 1 2\nspeed 3\n"));
}

// A script ends its lines with LF, CR LF or a CR alone, as the editor saved
// it, and errors count its lines the same in each.
TEST(Tnf, CompileReadsEveryEditorsLineEnds)
{
    const std::string lines[] = {"title \"x\"", "design 1 2", "speed 3", "frame", " at 1 1", " pose 1",
                                 " seconds 1", " text \"caf\xC3\xA9\\r\\n\xE3\x81\x82\""};
    const char *const ends[] = {"\n", "\r\n", "\r"};
    std::string lf;
    for (const std::string &line : lines)
        lf += line + "\n";
    ToonBytes expected = Compile(lf);
    for (const char *end : ends) {
        std::string script, broken;
        for (const std::string &line : lines)
            script += line + end;
        EXPECT_TRUE(Compile(script) == expected) << script;
        for (size_t i = 0; i < 8; i++)
            broken += (i == 6 ? std::string(" seconds x") : lines[i]) + end;
        ToonBytes toon;
        std::string error;
        EXPECT_FALSE(CompileToonText(broken, &toon, &error));
        EXPECT_EQ(error, "line 7: seconds must be a number, not 'x'") << broken;
    }
}

// text comes with its quotes, so a caller can pass escapes as the script writes them. The buffer
// takes the numbers alone: 35 fixed characters and four 32-bit numbers of at most 11 characters
// make 79, well under 160. The text is added afterwards and may have any length.
std::string Frame(int x, int y, int pose, int seconds, const std::string &text)
{
    char block[160];
    snprintf(block, sizeof block, "frame\n at %d %d\n pose %d\n seconds %d\n text ", x, y, pose, seconds);
    return block + text + "\n";
}

TEST(Tnf, CheckReportsWhatAPlayerMeets)
{
    const std::string head = "design 750 500\nspeed 3\n";
    // These three lie inside the 750 x 500 design, with poses and seconds in range, so a finding
    // in a case comes from what that case adds.
    const std::string a = Frame(10, 20, 0, 5, "\"one\""), b = Frame(740, 490, 7, 1, "\"two\""),
                      c = Frame(375, 250, 4, 2, "\"\"");
    const std::string unterminated = "\"" + std::string(71, 'u') + "\\x75\"";
    // A problem makes the status TOON_CHECK_PROBLEMS, while warnings and notes alone leave it
    // clean. The two counts of played frames can differ: a file plays the frames its size holds, a
    // resource no more than the header's number, so with 3 frames held and 'frames 1' they are 3
    // and 1, and with 'frames -4' the resource plays 0. In the time line case 86399 + 0 + 1 =
    // 86400 s come before frame 3, which brings the warning; frame 4 comes later still but adds no
    // second one.
    struct Case {
        std::string script;
        int cut;  // bytes to drop from the end
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {head + a + b + c, 0, TOON_CHECK_CLEAN,
         {"0 problems, 0 warnings; frames played: 3 from a file, 3 from a resource"}},
        {"version 0x00010002\n" + head + a, 0, TOON_CHECK_PROBLEMS,
         {"problem: header: version is 0x00010002; a player refuses any version but 0x00020001 (Windows-1252 "
          "texts) and 0x00020002 (UTF-8 texts)",
          "1 problem, 0 warnings; frames played: 1 from a file, 1 from a resource"}},
        {"frames 5\n" + head + a + b, 0, TOON_CHECK_PROBLEMS,
         {"problem: header: frames is 5 but the toon holds 2; a file plays 2, a resource plays 2"}},
        {"frames 1\n" + head + a + b + c, 0, TOON_CHECK_PROBLEMS,
         {"problem: header: frames is 1 but the toon holds 3; a file plays 3, a resource plays 1"}},
        {"frames -4\n" + head + a, 0, TOON_CHECK_PROBLEMS,
         {"problem: header: frames is -4 but the toon holds 1; a file plays 1, a resource plays 0"}},
        {head, 0, TOON_CHECK_PROBLEMS,
         {"problem: header: the toon holds no whole frame; a player refuses the file"}},
        {head + a + Frame(1, 1, 8, 1, "\"\"") + Frame(1, 1, -1, 0, unterminated), 0, TOON_CHECK_PROBLEMS,
         {"problem: frame 1: pose 8 is outside 0..7", "problem: frame 2: pose -1 is outside 0..7",
          "problem: frame 2: seconds is 0; he talks for at least 1",
          "problem: frame 2: the text is 72 characters long without an end; a text holds at most 71, and a "
          "player says only the first 71",
          "4 problems, 0 warnings; frames played: 3 from a file, 3 from a resource"}},
        {head + a + Frame(800, 20, 1, 1, "\"\"") + Frame(5, -1, 1, 1, "\"\""), 0, TOON_CHECK_CLEAN,
         {"warning: frame 1: point (800, 20) is outside the design area 750 x 500; he stands outside the window",
          "warning: frame 2: point (5, -1) is outside the design area 750 x 500; he stands outside the window",
          "0 problems, 2 warnings; frames played: 3 from a file, 3 from a resource"}},
        {"design 0 500\nspeed 9\n" + Frame(9000, 20, 1, 1, "\"\""), 0, TOON_CHECK_CLEAN,
         {"warning: header: design size 0 x 500; the x axis is not scaled to the window",
          "warning: header: speed 9 is outside 1..5; a player walks at 5"}},
        // what the preview and the studio cannot show
        {"design 5000 4096\nspeed 3\n" + a, 0, TOON_CHECK_CLEAN,
         {"warning: header: design size 5000 x 4096; the preview and the studio show at most 4096 x 4096"}},
        {head + Frame(1, 1, 0, 86399, "\"\"") + Frame(1, 1, 0, 0, "\"\"") + Frame(1, 1, 0, 1, "\"\"") +
             Frame(1, 1, 0, 1, "\"\"") + Frame(1, 1, 0, 1, "\"\""),
         0, TOON_CHECK_PROBLEMS,
         {"warning: frame 3: the frames before it talk for 86400 s, so it comes after the first 86400 s of the "
          "play, past what the studio's time line shows",
          "1 problem, 1 warning; frames played: 5 from a file, 5 from a resource"}},
        {"design 0 0\nspeed 0\n" + a, 0, TOON_CHECK_CLEAN,
         {"warning: header: design size 0 x 0; frame points are not scaled to the window",
          "warning: header: speed 0 is outside 1..5; a player walks at 1"}},
        {head + a + "trailing \"0123456789\"\n", 0, TOON_CHECK_CLEAN,
         {"note: 10 bytes after the last frame are not played"}},
        {head + a + b, 1, TOON_CHECK_PROBLEMS,
         {"problem: frame 1: one byte short; a file plays it after the warning \"Error reading\", its last text "
          "byte read as 0"}},
    };
    for (const Case &k : cases) {
        ToonBytes toon = Compile(k.script);
        // The last case cuts one byte off a toon of 104 + 2 * 92 = 288 bytes, which leaves frame 1
        // with 91; the others cut nothing.
        toon.resize(toon.size() - k.cut);
        std::string report;
        EXPECT_EQ(CheckToon(toon, &report), k.status) << k.script;
        // Each expected line must be somewhere in the report. Further findings do not fail the
        // test unless the case lists the summary line with its counts.
        for (const std::string &line : k.lines)
            EXPECT_NE(report.find(line + "\n"), std::string::npos) << "missing: " << line << "\nin:\n" << report;
    }

    std::string report;
    EXPECT_EQ(CheckToon(ToonBytes(50, 0), &report), TOON_CHECK_UNUSABLE);
    EXPECT_EQ(report, "unusable: 50 bytes hold no toon header (104 bytes); a player refuses it\n");
}

// Stand-ins for the tool's own layout and faces: every text takes nine
// lines of a bubble that shows four, and no face has U+0F00 or any character
// beyond the first plane.
void NineLines(const char *text, int length, BubbleFit *fit)
{
    (void)text, (void)length;
    *fit = BubbleFit();
    // Nine lines against four shown is what brings the warning about a cut bubble in the cases
    // that expect it. BubbleFit() has reset the other fields before.
    fit->lines = 9;
    fit->shown = 4;
    fit->width = 120;
}

// Kept outside the functions because a lookup gets no context argument to carry it. It collects
// over calls, so each case has to clear it before its check.
std::vector<uint32_t> looked;  // every character asked about

bool FewFaces(const uint32_t *characters, int count, bool *found)
{
    for (int i = 0; i < count; i++) {
        looked.push_back(characters[i]);
        found[i] = characters[i] != 0x0F00 && characters[i] < 0x10000;
    }
    return true;
}

// A lookup without an answer: it returns false and leaves found unwritten, so its caller may not
// rely on that array afterwards.
bool NoFaces(const uint32_t *characters, int count, bool *found)
{
    (void)characters, (void)count, (void)found;
    return false;
}

// A UTF-8 text is said over as many bubbles as it needs, so it is never cut;
// check names what is drawn unshaped here, bytes that are no UTF-8 and
// characters that no face has.
TEST(Tnf, CheckReadsUtf8Texts)
{
    const std::string head = "version 0x00020002\ndesign 750 500\nspeed 3\n";
    const std::string v2note =
        "note: header: version 0x00020002, texts in UTF-8; a player that knows only 0x00020001 refuses the toon";
    struct Case {
        std::string script;
        GlyphLookup glyphs;
        int status;
        std::vector<std::string> lines;  // in the report, in this order
        int warnings;
    } cases[] = {
        {head + Frame(1, 1, 0, 1, "\"Hello, \xE4\xB8\x96\xE7\x95\x8C!\""), FewFaces, TOON_CHECK_CLEAN,
         {v2note, "0 problems, 0 warnings; frames played: 1 from a file, 1 from a resource"}, 0},
        {head + Frame(1, 1, 0, 1, "\"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD7\xA9\xD7\x9C\""), FewFaces,
         TOON_CHECK_CLEAN,
         {"warning: frame 0: the text has Arabic in line 1 (U+0645 '\xD9\x85'), shown unshaped in the preview and "
          "the studio",
          "warning: frame 0: the text has Hebrew in line 1 (U+05E9 '\xD7\xA9'), shown unshaped in the preview and "
          "the studio"},
         2},
        {head + Frame(1, 1, 0, 1, "\"Hi\\r\\nthere\\n\xE0\xB8\xAA\xE0\xB8\xA7\\r\xE0\xA4\xA8\xE0\xB8\xAA\""), FewFaces,
         TOON_CHECK_CLEAN,
         {"warning: frame 0: the text has Thai in line 3 (U+0E2A '\xE0\xB8\xAA'), shown unshaped in the preview and "
          "the studio",
          "warning: frame 0: the text has Devanagari in line 4 (U+0928 '\xE0\xA4\xA8'), shown unshaped in the "
          "preview and the studio"},
         2},
        {head + Frame(1, 1, 0, 1, "\"ab\\xE9cd\\xFF\\xFEe\\xE3\\x82\""), FewFaces, TOON_CHECK_CLEAN,
         {"warning: frame 0: the text is not UTF-8 at byte 2 (0xE9) and at 3 more places; a player shows U+FFFD "
          "'\xEF\xBF\xBD' there"},
         1},
        // the 72nd byte is never said: the last character is cut there
        {head + Frame(1, 1, 0, 1, "\"" + std::string(69, 'a') + "\\xE3\\x82\\xA2\""), FewFaces, TOON_CHECK_PROBLEMS,
         {"problem: frame 0: the text counts 72 without an end; a text holds at most 71, each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings, and a "
          "player says what fits in 71",
          "warning: frame 0: the text is not UTF-8 at byte 69 (0xE3); a player shows U+FFFD '\xEF\xBF\xBD' there"},
         1},
        {head + Frame(1, 1, 0, 1, "\"\xE0\xBC\x80 \xF0\x9F\x99\x82 \xE0\xBC\x80\"") + Frame(1, 1, 0, 1, "\"\xF0\x9F\x99\x82\""),
         FewFaces, TOON_CHECK_CLEAN,
         {"warning: frame 0: the text has Tibetan in line 1 (U+0F00 '\xE0\xBC\x80'), shown unshaped in the "
          "preview and the studio",
          "warning: frame 0: none of Times New Roman, DejaVu Serif, Droid Sans Fallback and NanumGothic has U+0F00 "
          "'\xE0\xBC\x80', U+1F642 '\xF0\x9F\x99\x82'; the bubble shows a box for each",
          "warning: frame 1: none of Times New Roman, DejaVu Serif, Droid Sans Fallback and NanumGothic has U+1F642 "
          "'\xF0\x9F\x99\x82'; the bubble shows a box for it"},
         3},
        // a lookup that cannot tell says nothing
        {head + Frame(1, 1, 0, 1, "\"\xF0\x9F\x99\x82\""), NoFaces, TOON_CHECK_CLEAN, {v2note}, 0},
        // none of it for Windows-1252 texts, whose bubble is cut as ever
        {"design 750 500\nspeed 3\n" + Frame(1, 1, 0, 1, "\"\\xE9\\xFF\\xE0\\xBC\\x80\""), FewFaces, TOON_CHECK_CLEAN,
         {"warning: frame 0: the text needs 9 lines; the bubble shows 4"}, 1},
        {"version 7\ndesign 750 500\nspeed 3\n" + Frame(1, 1, 0, 1, "\"\\xE9\\xFF\\xE0\\xBC\\x80\""), FewFaces,
         TOON_CHECK_PROBLEMS, {"warning: frame 0: the text needs 9 lines; the bubble shows 4"}, 1},
    };
    for (const Case &k : cases) {
        ToonBytes toon = Compile(k.script);
        std::string report;
        looked.clear();
        EXPECT_EQ(CheckToon(toon, &report, NineLines, k.glyphs), k.status) << k.script;
        // at moves forward to each line found, so the lines must come in the listed order. After a
        // miss it stays where it was and the remaining lines are still looked for.
        size_t at = 0;
        for (const std::string &line : k.lines) {
            size_t found = report.find(line + "\n", at);
            EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << report;
            at = found == std::string::npos ? at : found;
        }
        // The number of warnings is compared as well, so one too many fails the case even when the
        // listed lines are there. The note about the version is not a warning and adds nothing to
        // it.
        EXPECT_NE(report.find(std::to_string(k.warnings) + (k.warnings == 1 ? " warning;" : " warnings;")),
                  std::string::npos)
            << report;
        // Control characters have no face to look up, so those below 0x20, 0x7F and 0x80 to 0x9F
        // may not reach the lookup. Otherwise the line ends of a text could be reported as boxes.
        for (uint32_t c : looked)
            EXPECT_TRUE(c >= 0xA0 || (c >= 0x20 && c < 0x7F)) << "a control asked about: " << c;
    }
    // a toon of Windows-1252 texts gets no note of its version
    std::string report;
    CheckToon(Compile("design 750 500\nspeed 3\n" + Frame(1, 1, 0, 1, "\"caf\xC3\xA9\"")), &report);
    EXPECT_EQ(report.find("note: header"), std::string::npos) << report;
}

// The example in the help text is a clean toon.
TEST(Tnf, HelpExampleCompilesAndChecksClean)
{
    std::string help = ToonTextHelp();
    size_t at = help.find("Example:\n\n");
    ASSERT_NE(at, std::string::npos);
    std::string script;
    // 10 is the length of 'Example:' with its two line feeds. The example runs to the end of the
    // help, which has to end in a line feed: end + 1 then equals help.size() and the loop stops.
    for (size_t start = at + 10; start < help.size();) {
        size_t end = help.find('\n', start);
        std::string line = help.substr(start, end - start);
        // The help indents its example by two spaces. These are taken off, deeper indentation is
        // kept, and a line without them is used as it is.
        script += (line.compare(0, 2, "  ") == 0 ? line.substr(2) : line) + "\n";
        start = end + 1;
    }
    ToonBytes toon = Compile(script);
    std::string report;
    EXPECT_EQ(CheckToon(toon, &report), TOON_CHECK_CLEAN) << report;
    EXPECT_EQ(toon.size(), 104u + 2 * 92);
}

}  // namespace
