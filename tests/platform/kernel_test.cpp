// kernel_test.cpp - global memory, files, directory searches, message boxes,
// run-time loading of a library and the string helpers of the native layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform_test.h"

namespace {

// Builds the directory on the first call and hands back the stored path from then on, so the tests
// of one process share it. The process id in its name keeps runs side by side apart. Files stay in
// it from test to test, so a new test must reckon with names that others have written.
std::string ScratchDirectory(void)
{
    static std::string directory;
    if (directory.empty()) {
        char buffer[MAX_PATH];
        // The path from GetTempPathA ends with a separator, which is why the name is appended
        // directly.
        GetTempPathA(sizeof buffer, buffer);
        directory = std::string(buffer) + "platform_test_" + std::to_string(getpid());
        // With -p an existing directory is no error, as when a process id comes round again.
        std::string command = "mkdir -p " + directory;
        EXPECT_EQ(system(command.c_str()), 0);
    }
    return directory;
}

// Creates or replaces a file with exactly these bytes and returns its full path. The handle is
// closed before returning, because the file tests expect PlatformLiveFiles() to be 0 at their end.
std::string WriteScratch(const std::string &name, const std::string &bytes)
{
    std::string path = ScratchDirectory() + "/" + name;
    // CREATE_ALWAYS is refused on a read-only file, so a leftover of that kind is made writable
    // first. The result is ignored, since usually there is no such file yet.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(file);
    return path;
}

// ---- global memory ----

TEST(GlobalMemory, MovableBlocksAreZeroedAndPinnedWhileLocked)
{
    // Counts are compared with this starting value, so blocks held elsewhere in the program do not
    // matter.
    int before = PlatformLiveGlobalBlocks();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_TRUE(block != NULL);
    EXPECT_EQ(GlobalSize(block), 100u);
    unsigned char *bytes = (unsigned char *)GlobalLock(block);
    ASSERT_TRUE(bytes != NULL);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(bytes[i], 0) << i;
    bytes[99] = 7;
    EXPECT_EQ(GlobalLock(block), (LPVOID)bytes);  // pinned: the same place
    // The lock count sits in the low bits of the flags; two locks without an unlock make 2.
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    // Two locks need two unlocks: the first leaves one lock and returns TRUE, the second brings
    // the count to 0 and returns FALSE.
    EXPECT_TRUE(GlobalUnlock(block));
    // FALSE from GlobalUnlock means either "now unlocked" or "failed", and the last error alone
    // tells them apart. It is set to something else beforehand, so that NO_ERROR must come from
    // the call itself.
    SetLastError(ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
    // the contents survive a move
    unsigned char *again = (unsigned char *)GlobalLock(block);
    ASSERT_TRUE(again != NULL);
    EXPECT_EQ(again[99], 7);
    GlobalUnlock(block);
    EXPECT_EQ(PlatformLiveGlobalBlocks(), before + 1);
    // GlobalFree returns NULL on success and the handle itself on failure, the reverse of what a
    // truth test suggests.
    EXPECT_TRUE(GlobalFree(block) == NULL);
    EXPECT_EQ(PlatformLiveGlobalBlocks(), before);
    EXPECT_TRUE(GlobalFree(block) == block);  // not a block any more
}

TEST(GlobalMemory, FailuresAreInjectable)
{
    // The count is used up one call at a time: with 2, two allocations fail and the third succeeds
    // without any reset.
    ASSERT_TRUE(PlatformFailNext("GlobalAlloc", 2));
    EXPECT_TRUE(GlobalAlloc(GHND, 10) == NULL);
    EXPECT_TRUE(GlobalAlloc(GHND, 10) == NULL);
    HGLOBAL block = GlobalAlloc(GHND, 10);
    ASSERT_TRUE(block != NULL);
    ASSERT_TRUE(PlatformFailNext("GlobalLock", 1));
    EXPECT_TRUE(GlobalLock(block) == NULL);
    EXPECT_TRUE(GlobalLock(block) != NULL);
    GlobalUnlock(block);
    GlobalFree(block);
    // A count of 0 for a known call is accepted too.
    EXPECT_TRUE(PlatformFailNext("GlobalAlloc", 0));
}

// ---- files ----

TEST(Files, OpenFileForReadingAndWritingHonoursReadOnly)
{
    std::string path = WriteScratch("readonly.tnf", "0123456789");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY,
              (DWORD)FILE_ATTRIBUTE_READONLY);
    OFSTRUCT ofs;
    // Write access to a read-only file is refused at opening, not at the first write, and the
    // reason is left in the OFSTRUCT, whose error field is 16 bits wide.
    EXPECT_EQ(OpenFile(path.c_str(), &ofs, OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, (WORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile(path.c_str(), &ofs, OF_WRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
    HFILE file = OpenFile(path.c_str(), &ofs, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // The same open succeeds once the attribute is gone, which shows that the attribute alone
    // caused the refusals.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    file = OpenFile(path.c_str(), &ofs, OF_READWRITE);
    EXPECT_NE(file, HFILE_ERROR);
    _lclose(file);
    // The refused opens must not have left a file counted as open.
    EXPECT_EQ(PlatformLiveFiles(), 0);
}

TEST(Files, ReadsThroughAnHfileAndItsHandle)
{
    std::string path = WriteScratch("data.bin", "abcdefghij");
    OFSTRUCT ofs;
    HFILE file = OpenFile(path.c_str(), &ofs, OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(ofs.cBytes, sizeof ofs);
    // An HFILE is an int that carries the value of the handle; going through INT_PTR widens it to
    // pointer size before the cast.
    EXPECT_EQ(GetFileSize((HANDLE)(INT_PTR)file, NULL), 10u);
    char buffer[16] = {0};
    EXPECT_EQ(_hread(file, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Moving by 0 from the current position reports it without changing it: 4 after the four bytes
    // read. The next read asks for 16 and gets the remaining 10 - 4 = 6; at the end a read returns
    // 0, which is no error.
    EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 4);
    EXPECT_EQ(_hread(file, buffer, 16), 6);  // what is left
    EXPECT_EQ(std::string(buffer, 6), "efghij");
    EXPECT_EQ(_hread(file, buffer, 16), 0);
    EXPECT_EQ(_llseek(file, 2, FILE_BEGIN), 2);
    EXPECT_EQ(_lread(file, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_EQ(_lclose(file), 0);
    // A closed HFILE must be refused by a second close and by a read.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_hread(file, buffer, 1), HFILE_ERROR);

    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(handle, buffer, 16, &got, NULL));
    EXPECT_EQ(got, 10u);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(PlatformLiveFiles(), 0);
}

TEST(Files, MissingFilesAndInjectedFailures)
{
    std::string missing = ScratchDirectory() + "/missing.tnf";
    OFSTRUCT ofs;
    EXPECT_EQ(OpenFile(missing.c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, (WORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CreateFileA(missing.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL),
              INVALID_HANDLE_VALUE);
    // a directory cannot be opened as a file
    EXPECT_EQ(OpenFile(ScratchDirectory().c_str(), &ofs, OF_READ), HFILE_ERROR);
    // Compared as a whole, so the directory attribute must be the sole one set.
    EXPECT_EQ(GetFileAttributesA(ScratchDirectory().c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);

    std::string path = WriteScratch("present.tnf", "x");
    // The file exists, so the first open can fail through the injected failure alone; the second
    // one finds it used up.
    ASSERT_TRUE(PlatformFailNext("OpenFile", 1));
    EXPECT_EQ(OpenFile(path.c_str(), &ofs, OF_READ), HFILE_ERROR);
    HFILE file = OpenFile(path.c_str(), &ofs, OF_READ);
    EXPECT_NE(file, HFILE_ERROR);
    _lclose(file);
    EXPECT_EQ(PlatformLiveFiles(), 0);
}

TEST(Files, DirectorySearchFindsExistingNames)
{
    std::string path = WriteScratch("Found.TNF", "x");
    WriteScratch("other.tnf", "y");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Found.TNF");
    EXPECT_EQ(data.nFileSizeLow, 1u);
    // A name without wildcards matches one entry, so the search is over after FindFirstFileA has
    // delivered it.
    EXPECT_FALSE(FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));

    std::string missing = ScratchDirectory() + "/absent.tnf";
    EXPECT_EQ(FindFirstFileA(missing.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    // wildcards match without regard to case, in name order
    std::string pattern = ScratchDirectory() + "/*.tnf";
    find = FindFirstFileA(pattern.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already delivered the first match, hence the start at 1.
    int count = 1;
    while (FindNextFileA(find, &data))
        count++;
    // A lower bound, because other tests may have left .tnf files in the shared directory.
    EXPECT_GE(count, 2);
    FindClose(find);
}

// A file shown from memory reads like the same bytes on disk, hides what the
// disk holds at its path, and is read-only.
TEST(Files, MemoryFileReadsLikeOneOnDisk)
{
    std::string path = WriteScratch("shown.tnf", "on disk");
    std::string absent = ScratchDirectory() + "/only-in-memory.tnf";
    static const char bytes[] = "abcdefghij";
    // One path has other contents on disk, which must be hidden; the other has no file behind it
    // at all.
    const std::string paths[2] = {path, absent};
    for (const std::string &shown : paths) {
        // The length is 10, not sizeof bytes, which would count the terminating zero as an
        // eleventh byte.
        PlatformShowMemoryFile(shown.c_str(), bytes, 10);
        OFSTRUCT ofs;
        HFILE file = OpenFile(shown.c_str(), &ofs, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        HFILE second = _lopen(shown.c_str(), OF_READ);  // a position of its own
        ASSERT_NE(second, HFILE_ERROR);
        EXPECT_EQ(PlatformLiveFiles(), 2);
        EXPECT_EQ(GetFileSize((HANDLE)(INT_PTR)file, NULL), 10u);
        char buffer[16] = {0};
        EXPECT_EQ(_hread(file, buffer, 4), 4);
        EXPECT_EQ(std::string(buffer, 4), "abcd");
        EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 4);
        EXPECT_EQ(_hread(file, buffer, 16), 6);
        EXPECT_EQ(std::string(buffer, 6), "efghij");
        EXPECT_EQ(_hread(file, buffer, 16), 0);
        // Three back from the end of 10 bytes is position 7, which leaves "hij" to read.
        EXPECT_EQ(_llseek(file, -3, FILE_END), 7);
        EXPECT_EQ(_lread(file, buffer, 3), 3u);
        EXPECT_EQ(std::string(buffer, 3), "hij");
        EXPECT_EQ(_llseek(file, -1, FILE_BEGIN), HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, "x", 1), (UINT)HFILE_ERROR);
        // The second HFILE still reads from the start, although the first has been moved about in
        // the meantime.
        EXPECT_EQ(_hread(second, buffer, 2), 2);
        EXPECT_EQ(std::string(buffer, 2), "ab");
        EXPECT_EQ(_lclose(file), 0);
        EXPECT_EQ(_lclose(file), HFILE_ERROR);
        EXPECT_EQ(_lclose(second), 0);

        HANDLE handle = CreateFileA(shown.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        DWORD got = 0;
        EXPECT_EQ(SetFilePointer(handle, 8, NULL, FILE_BEGIN), 8u);
        EXPECT_TRUE(ReadFile(handle, buffer, 16, &got, NULL));
        EXPECT_EQ(got, 2u);
        EXPECT_TRUE(CloseHandle(handle));

        EXPECT_EQ(OpenFile(shown.c_str(), &ofs, OF_READWRITE), HFILE_ERROR);
        EXPECT_EQ(ofs.nErrCode, (WORD)ERROR_ACCESS_DENIED);
        // CREATE_ALWAYS would replace the contents, so it is refused even though no write access
        // is asked for.
        EXPECT_EQ(CreateFileA(shown.c_str(), GENERIC_READ, 0, NULL, CREATE_ALWAYS, 0, NULL),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileAttributesA(shown.c_str()), (DWORD)FILE_ATTRIBUTE_READONLY);
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(shown.c_str(), &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        EXPECT_EQ(data.nFileSizeLow, 10u);
        EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_READONLY);
        FindClose(find);
        std::string pattern = ScratchDirectory() + "/only-in-*.TNF";
        find = FindFirstFileA(pattern.c_str(), &data);
        // The pattern fits the second path alone, and no such file is on disk: a match has to come
        // from the memory file, in the round that shows it.
        EXPECT_EQ(find != INVALID_HANDLE_VALUE, shown == absent);
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        EXPECT_EQ(PlatformLiveFiles(), 0);
    }

    PlatformShowMemoryFile(NULL, NULL, 0);  // the disk shows again
    OFSTRUCT ofs;
    HFILE file = OpenFile(path.c_str(), &ofs, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[16] = {0};
    // The seven bytes written at the start are back, so showing a file over them left the disk
    // untouched.
    EXPECT_EQ(_hread(file, buffer, 16), 7);
    EXPECT_EQ(std::string(buffer, 7), "on disk");
    _lclose(file);
    EXPECT_EQ(OpenFile(absent.c_str(), &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(PlatformLiveFiles(), 0);
}

// ---- message boxes ----

TEST(MessageBoxes, EveryBoxIsRecordedWithItsOwnerAndFlags)
{
    PlatformClearMessageBoxes();
    // A made-up handle serves as owner; it is just recorded and compared.
    HWND owner = (HWND)(uintptr_t)0x1000;
    EXPECT_EQ(MessageBoxA(owner, "x.tnf - Invalid Toon File!", NULL, MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(NULL, "Careful", "Tumbo", MB_ICONWARNING), IDOK);
    ASSERT_EQ(PlatformMessageBoxCount(), 2);
    const PlatformMessageBox *first = PlatformMessageBoxAt(0);
    ASSERT_TRUE(first != NULL);
    EXPECT_EQ(first->owner, owner);
    EXPECT_STREQ(first->text, "x.tnf - Invalid Toon File!");
    // A null caption is recorded as "Error", the title Windows gives such a box.
    EXPECT_STREQ(first->caption, "Error");
    EXPECT_EQ(first->flags & MB_ICONMASK, (UINT)MB_ICONERROR);
    PlatformMessageBox second;
    ASSERT_TRUE(PlatformGetMessageBox(1, &second));
    EXPECT_STREQ(second.caption, "Tumbo");
    // MB_ICONWARNING and MB_ICONEXCLAMATION are two names for one value.
    EXPECT_EQ(second.flags, (UINT)MB_ICONEXCLAMATION);
    EXPECT_TRUE(PlatformMessageBoxAt(2) == NULL);
    PlatformClearMessageBoxes();
    EXPECT_EQ(PlatformMessageBoxCount(), 0);
}

// ---- run-time loading ----

std::string BoxText(int index)
{
    const PlatformMessageBox *box = PlatformMessageBoxAt(index);
    return box ? box->text : "";
}

// Builds the text the test library is expected to put in its box on attach or detach. The module
// handle is part of it, so a match also proves that the library was given the handle LoadLibraryA
// returned.
std::string Expected(const char *what, HMODULE module)
{
    char text[64];
    snprintf(text, sizeof text, "%s %p", what, (void *)module);
    return text;
}

TEST(Libraries, LoadAttachesOnceAndFreeDetachesAtTheLastRelease)
{
    // The library reports attach and detach through message boxes, so the record has to be empty
    // for the indexes below to hold.
    PlatformClearMessageBoxes();
    HMODULE library = LoadLibraryA("PLATTEST.DLL");
    ASSERT_TRUE(library != NULL);
    ASSERT_EQ(PlatformMessageBoxCount(), 1);
    EXPECT_EQ(BoxText(0), Expected("attach", library));

    // A second load in another case finds the same module and adds a reference without a second
    // attach. GetModuleHandleA adds none, so two FreeLibrary calls are enough to unload it.
    EXPECT_EQ(LoadLibraryA("plattest.dll"), library);
    EXPECT_EQ(PlatformMessageBoxCount(), 1);
    EXPECT_EQ(GetModuleHandleA("PlatTest.dll"), library);
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(library, path, sizeof path);
    // "PlatTest.so" is 11 characters long; a longer path keeps the pointer below inside the buffer
    // and means that a directory comes first.
    ASSERT_GT(length, 11u);
    EXPECT_STREQ(path + length - 11, "PlatTest.so");

    typedef int (*Answer)(void);
    FARPROC proc = GetProcAddress(library, "PlatTestAnswer");
    ASSERT_TRUE(proc != NULL);
    Answer answer;
    // Copying the pointer avoids a cast between unrelated function types, which compilers may warn
    // about.
    memcpy(&answer, &proc, sizeof answer);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(GetProcAddress(library, "NoSuchEntry") == NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);

    // the library's resources are its own
    EXPECT_TRUE(FindResourceA(library, "libraryData", "TOONFILE") != NULL);
    // A search in one module does not fall back on another, in either direction; NULL stands for
    // the program.
    EXPECT_TRUE(FindResourceA(library, "sample", "TOONFILE") == NULL);
    EXPECT_TRUE(FindResourceA(NULL, "libraryData", "TOONFILE") == NULL);

    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(PlatformMessageBoxCount(), 1);
    EXPECT_TRUE(FreeLibrary(library));
    ASSERT_EQ(PlatformMessageBoxCount(), 2);
    EXPECT_EQ(BoxText(1), Expected("detach", library));
    EXPECT_FALSE(FreeLibrary(library));
    EXPECT_TRUE(GetModuleHandleA("PlatTest.dll") == NULL);
    PlatformClearMessageBoxes();
}

TEST(Libraries, RefusedAttachAndMissingFilesGiveNoModule)
{
    PlatformClearMessageBoxes();
    EXPECT_TRUE(LoadLibraryA("NOSUCH.DLL") == NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    ASSERT_TRUE(PlatformFailNext("LoadLibraryA", 1));
    EXPECT_TRUE(LoadLibraryA("PLATTEST.DLL") == NULL);
    // Neither the missing library nor the injected failure got as far as the attach call.
    EXPECT_EQ(PlatformMessageBoxCount(), 0);

    // The variable makes the library turn down its attach; it is removed right after the load so
    // that later loads are not refused.
    setenv("PLATTEST_REFUSE", "1", 1);
    EXPECT_TRUE(LoadLibraryA("PLATTEST.DLL") == NULL);
    unsetenv("PLATTEST_REFUSE");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    ASSERT_EQ(PlatformMessageBoxCount(), 2);
    // A refused attach is still followed by a detach. The load returned no handle to compare with,
    // so just the first seven characters are checked.
    EXPECT_EQ(BoxText(0).substr(0, 7), "attach ");
    EXPECT_EQ(BoxText(1).substr(0, 7), "detach ");
    PlatformClearMessageBoxes();
}

TEST(Libraries, TheProgramIsAModuleToo)
{
    HMODULE self = GetModuleHandleA(NULL);
    ASSERT_TRUE(self != NULL);
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(strstr(path, "platform_tests") != NULL);
    EXPECT_TRUE(DisableThreadLibraryCalls(self));
}

// ---- strings ----

extern "C" int PlatformHeaderCheckedAsC(void);

TEST(Headers, CompileAsC)
{
    EXPECT_TRUE(PlatformHeaderCheckedAsC());
}

TEST(Strings, FormattingAndArithmetic)
{
    char buffer[64];
    // The returned length leaves out the terminating zero: 5 for the name and 23 for the rest make
    // 28.
    EXPECT_EQ(wsprintfA(buffer, "%s - Toon File Not Found!", "a.tnf"), 28);
    EXPECT_STREQ(buffer, "a.tnf - Toon File Not Found!");
    EXPECT_EQ(lstrlenA(buffer), 28);
    EXPECT_EQ(lstrlenA(NULL), 0);
    // The size of 5 includes the terminating zero, so four characters are copied.
    lstrcpynA(buffer, "truncated", 5);
    EXPECT_STREQ(buffer, "trun");
    EXPECT_EQ(lstrcmpiA("INTRO", "intro"), 0);
    // 1000 * 89 / 750 is 118.67, and MulDiv rounds to the nearest number where plain integer
    // division would give 118. The negative case rounds away from zero in the same way, and a
    // divisor of 0 yields -1.
    EXPECT_EQ(MulDiv(1000, 89, 750), 119);
    EXPECT_EQ(MulDiv(-1000, 89, 750), -119);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
