// wide_test.cpp - the native layer's wide side: the ANSI code page and UTF-8
// conversions, file names in UTF-16 and the wide message box.
#include <windows.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform_test.h"

namespace {

// The layer's WCHAR is 16 bits like char16_t; tests write wide texts as u"".
LPCWSTR Wide(const std::u16string &text)
{
    // The pointer aims into the string's own storage, so it lasts no longer than `text`. A
    // temporary such as Wide(u"x" + highAlone) survives until the call it is passed to returns;
    // keeping the result in a variable would outlive it.
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

// Goes by the count and not by a terminator, so a zero among the units is copied like the rest,
// and a count of 0 gives an empty string.
std::u16string FromWide(const WCHAR *units, int count)
{
    std::u16string text;
    for (int i = 0; i < count; i++)
        text += (char16_t)units[i];
    return text;
}

// Counts up to the first zero unit and hands over to the counted overload; the units must
// therefore end in a terminator.
std::u16string FromWide(const WCHAR *units)
{
    int count = 0;
    while (units[count])
        count++;
    return FromWide(units, count);
}

// ---- code pages ----

TEST(CodePages, AnsiIsWindows1252EveryByteThereAndBack)
{
    EXPECT_EQ(GetACP(), 1252u);
    // Picks the bytes where code page 1252 is easily mistaken for Latin-1: 0x80 is the euro sign,
    // U+20AC. The five it leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) are expected to become
    // the unit of the same number, which is what lets every byte make the round trip.
    const struct {
        unsigned char byte;
        WCHAR unit;
    } marked[] = {
        {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto &m : marked) {
        WCHAR unit = 0;
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, (const char *)&m.byte, 1, &unit, 1), 1);
        EXPECT_EQ(unit, m.unit) << "byte " << (int)m.byte;
    }
    // all 256 make the round trip, with no default character
    for (UINT codePage : {(UINT)CP_ACP, (UINT)CP_THREAD_ACP, 1252u}) {
        char bytes[256];
        for (int i = 0; i < 256; i++)
            bytes[i] = (char)i;
        WCHAR units[256];
        ASSERT_EQ(MultiByteToWideChar(codePage, 0, bytes, 256, units, 256), 256);
        char back[256];
        // Starts as TRUE so that the check below passes only if the call itself writes FALSE.
        BOOL defaulted = TRUE;
        ASSERT_EQ(WideCharToMultiByte(codePage, 0, units, 256, back, 256, NULL, &defaulted), 256);
        EXPECT_FALSE(defaulted);
        EXPECT_EQ(memcmp(bytes, back, 256), 0) << "code page " << codePage;
    }
}

struct ToWideCase {
    const char *name;
    UINT codePage;
    DWORD flags;
    // Passed with its size, so the terminator is not converted and does not count in the expected
    // length.
    std::string bytes;
    std::u16string expected;  // with error 0
    DWORD error;              // the failure, when not 0
};

TEST(CodePages, MultiByteToWideCharDecodes)
{
    // One U+FFFD stands for each longest piece that could still have begun a valid sequence. E2 82
    // before an A is one such piece and gives one; in E0 80 AF the 80 may not follow E0, so the
    // three bytes fail separately and give three.
    const std::u16string bad(1, u'\uFFFD');
    // Some literals are split after an escape, as in "\x82" "A", because a hex escape takes in
    // every hex digit that follows it.
    const ToWideCase cases[] = {
        {"Polish", CP_UTF8, 0, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", u"Zażółć", 0},
        {"Chinese", CP_UTF8, 0, "\xE5\x8A\xA8\xE7\x94\xBB", u"动画", 0},
        {"outside the first plane", CP_UTF8, 0, "\xF0\x9F\x98\x80", u"\U0001F600", 0},
        {"a lone continuation", CP_UTF8, 0, "a\x80z", u"a\uFFFDz", 0},
        {"cut short", CP_UTF8, 0, "\xE2\x82" "A", bad + u"A", 0},
        {"cut short at the end", CP_UTF8, 0, "\xF0\x9F\x98", bad, 0},
        {"overlong", CP_UTF8, 0, "\xC0\xAF", bad + bad, 0},
        {"overlong of three", CP_UTF8, 0, "\xE0\x80\xAF", bad + bad + bad, 0},
        {"a surrogate", CP_UTF8, 0, "\xED\xA0\x80", bad + bad + bad, 0},
        {"above U+10FFFF", CP_UTF8, 0, "\xF4\x90\x80\x80", bad + bad + bad + bad, 0},
        {"invalid lead bytes", CP_UTF8, 0, "\xF5\xFF", bad + bad, 0},
        {"valid, strictly", CP_UTF8, MB_ERR_INVALID_CHARS, "\xD0\x97\xD0\xB4", u"Зд", 0},
        {"invalid, strictly", CP_UTF8, MB_ERR_INVALID_CHARS, "ok\x80", u"", ERROR_NO_UNICODE_TRANSLATION},
        {"cut short, strictly", CP_UTF8, MB_ERR_INVALID_CHARS, "\xE2\x82", u"", ERROR_NO_UNICODE_TRANSLATION},
        {"ANSI, strictly", CP_ACP, MB_ERR_INVALID_CHARS, "\x81\x8D", u"\u0081\u008D", 0},
        {"ANSI, precomposed", CP_ACP, MB_PRECOMPOSED, "\xE9\x80", u"é€", 0},
        {"UTF-8 takes no other flag", CP_UTF8, MB_PRECOMPOSED, "a", u"", ERROR_INVALID_FLAGS},
        {"precomposed and composite", CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, "a", u"", ERROR_INVALID_FLAGS},
        {"a code page the layer lacks", 437, 0, "a", u"", ERROR_INVALID_PARAMETER},
    };
    for (const ToWideCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error code left by the case before cannot satisfy the
        // check.
        SetLastError(0);
        int length = (int)c.bytes.size();
        // With no buffer and a size of 0 the call measures; its answer must agree with the real
        // conversion below.
        int needed = MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), length, NULL, 0);
        // The longest expected text is six units, so no case can fail for lack of room.
        WCHAR units[16] = {0};
        int got = MultiByteToWideChar(c.codePage, c.flags, c.bytes.data(), length, units, 16);
        // Refused input must be refused when measuring as well as when converting, and the
        // expected text is not looked at.
        if (c.error) {
            EXPECT_EQ(needed, 0);
            EXPECT_EQ(got, 0);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        EXPECT_EQ(needed, (int)c.expected.size());
        EXPECT_EQ(FromWide(units, got), c.expected);
    }
}

struct ToBytesCase {
    const char *name;
    UINT codePage;
    DWORD flags;
    std::u16string units;
    // NULL leaves the choice of replacement to the layer, which the cases expect to be a question
    // mark.
    const char *defaultChar;
    std::string expected;  // with error 0
    BOOL defaulted;        // for the ANSI code page
    DWORD error;
};

TEST(CodePages, WideCharToMultiByteEncodes)
{
    const std::u16string highAlone(1, (char16_t)0xD83D), lowAlone(1, (char16_t)0xDE00);
    const ToBytesCase cases[] = {
        {"Russian", CP_UTF8, 0, u"Здравствуйте", NULL,
         "\xD0\x97\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2\xD1\x81\xD1\x82\xD0\xB2\xD1\x83\xD0\xB9\xD1\x82\xD0\xB5", 0, 0},
        {"Japanese", CP_UTF8, 0, u"ようこそ", NULL, "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D", 0, 0},
        {"a pair", CP_UTF8, 0, u"\U0001F600", NULL, "\xF0\x9F\x98\x80", 0, 0},
        {"a high surrogate alone", CP_UTF8, 0, u"a" + highAlone + u"b", NULL, "a\xEF\xBF\xBD" "b", 0, 0},
        {"a low surrogate alone", CP_UTF8, 0, lowAlone, NULL, "\xEF\xBF\xBD", 0, 0},
        {"a pair the wrong way round", CP_UTF8, 0, lowAlone + highAlone, NULL, "\xEF\xBF\xBD\xEF\xBF\xBD", 0, 0},
        {"valid, strictly", CP_UTF8, WC_ERR_INVALID_CHARS, u"Γειά", NULL, "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC", 0, 0},
        {"alone, strictly", CP_UTF8, WC_ERR_INVALID_CHARS, highAlone, NULL, "", 0, ERROR_NO_UNICODE_TRANSLATION},
        {"UTF-8 takes no default", CP_UTF8, 0, u"a", "?", "", 0, ERROR_INVALID_PARAMETER},
        {"ANSI", CP_ACP, 0, u"café €‰", NULL, "caf\xE9 \x80\x89", FALSE, 0},
        {"ANSI lacks it", CP_ACP, 0, u"Zażółć", NULL, "Za?\xF3??", TRUE, 0},
        {"each unit of a pair", CP_ACP, 0, u"\U0001F600", NULL, "??", TRUE, 0},
        {"the caller's default", CP_ACP, WC_NO_BEST_FIT_CHARS, u"语a", "#", "#a", TRUE, 0},
        {"ANSI takes no strictness", CP_ACP, WC_ERR_INVALID_CHARS, u"a", NULL, "", 0, ERROR_INVALID_FLAGS},
    };
    for (const ToBytesCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        int length = (int)c.units.size();
        // 7 is neither TRUE nor FALSE, so a flag the call leaves unwritten fails the comparison at
        // the end.
        BOOL defaulted = 7;
        // UTF-8 conversions refuse a used-default pointer, so ordinary UTF-8 cases must pass NULL
        // here. The case that expects ERROR_INVALID_PARAMETER passes it on purpose, together with
        // a default character.
        LPBOOL used = c.codePage == CP_UTF8 ? NULL : &defaulted;
        if (c.error == ERROR_INVALID_PARAMETER)
            used = &defaulted;
        int needed = WideCharToMultiByte(c.codePage, c.flags, Wide(c.units), length, NULL, 0,
                                         c.defaultChar, used);
        char bytes[64] = {0};
        int got = WideCharToMultiByte(c.codePage, c.flags, Wide(c.units), length, bytes, 64,
                                      c.defaultChar, used);
        if (c.error) {
            EXPECT_EQ(needed, 0);
            EXPECT_EQ(got, 0);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        EXPECT_EQ(needed, (int)c.expected.size());
        EXPECT_EQ(std::string(bytes, (size_t)got), c.expected);
        // Cases that reach this point with a pointer are the ANSI ones that succeeded; the refused
        // UTF-8 case has already moved on.
        if (used) {
            EXPECT_EQ(defaulted, c.defaulted);
        }
    }
}

// A length of -1 converts the terminator too; a buffer too small fails.
TEST(CodePages, TerminatorSizesAndShortBuffers)
{
    // Four letters of two bytes each: 8 bytes, or 9 with the terminator, and 4 units, or 5 with
    // it. The sizes below are these numbers and one less.
    const char *greeting = "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC";  // Γειά
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, greeting, -1, NULL, 0), 5);
    WCHAR units[5];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, greeting, -1, units, 5), 5);
    EXPECT_EQ(units[4], 0);
    EXPECT_EQ(FromWide(units), u"Γειά");
    SetLastError(0);
    // Four units hold the letters but not the terminator, and the call must fail as a whole
    // instead of reporting a shortened text.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, greeting, -1, units, 4), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // a pair does not go into the one unit left
    SetLastError(0);
    // The a takes the first unit and the character after it needs two, so three are required and
    // two are given.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xF0\x9F\x98\x80", 5, units, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    std::u16string text = u"Γειά";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, Wide(text), -1, NULL, 0, NULL, NULL), 9);
    char bytes[9];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, Wide(text), -1, bytes, 9, NULL, NULL), 9);
    EXPECT_STREQ(bytes, greeting);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, Wide(text), -1, bytes, 8, NULL, NULL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // Code page 1252 has no Greek letters: four question marks and the terminator make 5 bytes.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, Wide(text), -1, bytes, 9, NULL, NULL), 5);
    EXPECT_STREQ(bytes, "????");

    // no text, an empty length, a negative size
    const struct {
        // Of the negative lengths -1 alone has a meaning, so -2 is refused like a length of 0.
        const char *text;
        int length, size;
    } refused[] = {{NULL, -1, 4}, {"a", 0, 4}, {"a", -2, 4}, {"a", 1, -1}};
    for (const auto &r : refused) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, r.text, r.length, units, r.size), 0);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, NULL, -1, bytes, 9, NULL, NULL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// ---- wide file names ----

std::string TestRoot(void)
{
    char buffer[MAX_PATH];
    GetTempPathA(sizeof buffer, buffer);
    // The process id keeps test runs going on at the same time out of each other's folder. No
    // separator is added because the temporary path already ends in one.
    std::string root = std::string(buffer) + "platform_wide_" + std::to_string(getpid());
    // The result is ignored since the folder may exist already; if it could not be made, creating
    // the folder inside it fails and stops the test there.
    mkdir(root.c_str(), 0755);
    return root;
}

std::u16string WideOfUtf8(const std::string &text)
{
    WCHAR units[MAX_PATH];
    // An explicit size means no terminator is written, hence the counted FromWide. A failed
    // conversion returns 0 and so yields an empty string.
    int got = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), units, MAX_PATH);
    return FromWide(units, got);
}

// A folder in Cyrillic holding a file named in Chinese: created, found, read
// and deleted by their wide names, and on the host by their UTF-8 names.
TEST(WideFiles, NamesOutsideTheAnsiCodePageRoundTrip)
{
    const std::string folderUtf8 = TestRoot() + "/\xD0\x9C\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82\xD1\x84"
                                   "\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC\xD1\x8B";  // Мультфильмы
    ASSERT_EQ(mkdir(folderUtf8.c_str(), 0755) == 0 || errno == EEXIST, true);
    const std::u16string folder = WideOfUtf8(folderUtf8);
    // Checks the conversion on the eleven letters of the folder name before the wide paths built
    // from it are relied on.
    ASSERT_EQ(folder.substr(folder.size() - 11), u"Мультфильмы");
    const std::u16string file = folder + u"/动画.tnf";
    const std::string fileUtf8 = folderUtf8 + "/\xE5\x8A\xA8\xE7\x94\xBB.tnf";

    EXPECT_EQ(GetFileAttributesW(Wide(folder)), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    // Clears away a file left by an earlier run, since CREATE_NEW would refuse it. Usually there
    // is none, so failure is not checked.
    DeleteFileW(Wide(file));
    HANDLE handle = CreateFileW(Wide(file), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(handle, "toon", 4, &written, NULL));
    EXPECT_TRUE(CloseHandle(handle));
    struct stat info;
    EXPECT_EQ(stat(fileUtf8.c_str(), &info), 0) << "the host's path is the name in UTF-8";
    // CREATE_NEW must refuse a name that exists. No handle comes back, so there is nothing to
    // close.
    EXPECT_EQ(CreateFileW(Wide(file), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileAttributesW(Wide(file)), (DWORD)FILE_ATTRIBUTE_NORMAL);

    // found by a pattern and by the name itself, in the wide record
    for (const std::u16string &search : {folder + u"/*.TNF", file}) {
        WIN32_FIND_DATAW data;
        // The first search writes the extension in capitals, so matching has to ignore case; the
        // second has no wildcard and must still give a full record.
        HANDLE find = FindFirstFileW(Wide(search), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        EXPECT_EQ(FromWide(data.cFileName), u"动画.tnf");
        EXPECT_EQ(data.nFileSizeLow, 4u);
        EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
        // There is one match, so the second step ends the search. The error is read at once,
        // before another call can replace it.
        EXPECT_FALSE(FindNextFileW(find, &data));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
    }
    // the ANSI calls name the same file by the host's bytes
    WIN32_FIND_DATAA ansi;
    HANDLE find = FindFirstFileA((folderUtf8 + "/*.tnf").c_str(), &ansi);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Through code page 1252 these characters could only have become question marks; the bytes
    // arrive unconverted.
    EXPECT_STREQ(ansi.cFileName, "\xE5\x8A\xA8\xE7\x94\xBB.tnf");
    FindClose(find);

    handle = CreateFileW(Wide(file), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    char bytes[8] = {0};
    DWORD got = 0;
    // Asks for 8 bytes of a file of 4: a short read succeeds and reports what it got.
    EXPECT_TRUE(ReadFile(handle, bytes, sizeof bytes, &got, NULL));
    EXPECT_EQ(std::string(bytes, got), "toon");
    CloseHandle(handle);

    EXPECT_TRUE(DeleteFileW(Wide(file)));
    EXPECT_EQ(GetFileAttributesW(Wide(file)), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFileW(Wide(file)));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(Wide(file), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(NULL, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL), INVALID_HANDLE_VALUE);
    // Every successful open above was closed, and the refused ones must not have left a file
    // counted as open.
    EXPECT_EQ(PlatformLiveFiles(), 0);
    rmdir(folderUtf8.c_str());
}

// Sizes count UTF-16 units: the one needed with the terminator when the
// buffer is short, the length without it when it fits.
TEST(WideFiles, TempPathAndCurrentDirectoryInUnits)
{
    const char *saved = getenv("TMPDIR");
    // The text is copied before setenv, which may invalidate what getenv returned. From here on
    // `saved` only tells whether the variable was set.
    std::string savedTemp = saved ? saved : "";
    setenv("TMPDIR", "/tmp/\xD0\x9C\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82", 1);  // Мульт
    // TMPDIR was set without a final slash, so the layer has to add it. The path is then 11 units,
    // 12 with the terminator.
    const std::u16string temp = u"/tmp/Мульт/";
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetTempPathW(0, NULL), temp.size() + 1);
    // A buffer of 11 units is one short and gets 12, the size needed; one of 12 gets 11, the
    // length written.
    EXPECT_EQ(GetTempPathW((DWORD)temp.size(), buffer), temp.size() + 1);
    EXPECT_EQ(GetTempPathW((DWORD)temp.size() + 1, buffer), temp.size());
    EXPECT_EQ(FromWide(buffer), temp);
    if (saved)
        setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    char here[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof here, here);
    ASSERT_GT(length, 0u);
    // The narrow call gives the directory in the host's bytes, which are read as UTF-8 to get the
    // expected units.
    const std::u16string wideHere = WideOfUtf8(here);
    EXPECT_EQ(GetCurrentDirectoryW(0, NULL), wideHere.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buffer), wideHere.size());
    EXPECT_EQ(FromWide(buffer), wideHere);
}

// ---- the wide message box ----

int hookCalls;

void CountHook(HWND, void *)
{
    hookCalls++;
}

TEST(WideMessageBoxes, RecordedInUtf8BesideTheAnsiOnes)
{
    // Boxes recorded by other tests would shift the indexes used below.
    PlatformClearMessageBoxes();
    hookCalls = 0;
    PlatformSetMessageBoxHook(CountHook, NULL);
    // A made-up handle that names no window; it only has to come back unchanged in the record.
    HWND owner = (HWND)(uintptr_t)0x2000;
    const std::u16string text = u"Мультфильмы/动画.tnf - Toon File Not Found!";
    const std::u16string highAlone(1, (char16_t)0xD800);
    EXPECT_EQ(MessageBoxW(owner, Wide(text), Wide(u"Tumbo"), MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(MessageBoxW(NULL, Wide(u"x" + highAlone), NULL, MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(NULL, "caf\xE9", NULL, MB_OK), IDOK);
    // Taken off before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the hook in place for later tests.
    PlatformSetMessageBoxHook(NULL, NULL);
    EXPECT_EQ(hookCalls, 3);
    ASSERT_EQ(PlatformMessageBoxCount(), 3);
    // A missing caption is recorded as "Error", and the lone surrogate as EF BF BD, the UTF-8 form
    // of U+FFFD.
    const struct {
        HWND owner;
        const char *text, *caption;
        UINT flags;
        BOOL wide;
    } expected[] = {
        {owner,
         "\xD0\x9C\xD1\x83\xD0\xBB\xD1\x8C\xD1\x82\xD1\x84\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC\xD1\x8B/"
         "\xE5\x8A\xA8\xE7\x94\xBB.tnf - Toon File Not Found!",
         "Tumbo", MB_OK | MB_ICONWARNING, TRUE},
        {NULL, "x\xEF\xBF\xBD", "Error", MB_OK, TRUE},
        {NULL, "caf\xE9", "Error", MB_OK, FALSE},  // the ANSI bytes as given
    };
    for (int i = 0; i < 3; i++) {
        PlatformMessageBox box;
        ASSERT_TRUE(PlatformGetMessageBox(i, &box));
        EXPECT_EQ(box.owner, expected[i].owner);
        EXPECT_STREQ(box.text, expected[i].text);
        EXPECT_STREQ(box.caption, expected[i].caption);
        EXPECT_EQ(box.flags, expected[i].flags);
        EXPECT_EQ(box.wide, expected[i].wide);
    }
    PlatformClearMessageBoxes();
}

}  // namespace
