// kernel.cpp - the KERNEL side of the native layer: last error, movable global
// memory, file handles in the old (OpenFile, _lread) and the new (CreateFileA)
// style, directory searches, message boxes and failure injection.
//
// File handles are the host's descriptors; an HFILE passed as a HANDLE
// ((HANDLE)(INT_PTR)hfile, as Windows programs do) names the same file. The
// read-only attribute is the absence of the owner's write permission, and is
// honoured even for a privileged user, as Windows honours it for everyone.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <unordered_map>

#include "internal.h"
#include "platform_test.h"

// ---- last error ----

static thread_local DWORD lastError;

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}

static DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
        return 80;  // ERROR_FILE_EXISTS
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// ---- strings ----

int WINAPI lstrlenA(LPCSTR text)
{
    return text ? (int)strlen(text) : 0;
}

int WINAPI lstrlenW(LPCWSTR text)
{
    int length = 0;
    while (text && text[length])
        length++;
    return length;
}

LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source)
{
    if (!destination || !source)
        return NULL;
    return strcpy(destination, source);
}

LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int size)
{
    if (!destination || !source || size <= 0)
        return destination;
    int i = 0;
    for (; i < size - 1 && source[i]; i++)
        destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source)
{
    if (!destination || !source)
        return NULL;
    return strcat(destination, source);
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b)
{
    int result = strcmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b)
{
    int result = strcasecmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// The system's formatter writes at most 1024 characters.
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments)
{
    int length = vsnprintf(buffer, 1025, format, arguments);
    if (length < 0)
        return -1;
    return length > 1024 ? 1024 : length;
}

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = wvsprintfA(buffer, format, arguments);
    va_end(arguments);
    return length;
}

int WINAPI MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = (int64_t)number * numerator;
    // rounded half away from zero, as the system does
    int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t result = magnitude / (denominator < 0 ? -denominator : denominator);
    if (negative)
        result = -result;
    if (result > 0x7FFFFFFF || result < -0x7FFFFFFF - 1)
        return -1;
    return (int)result;
}

// ---- failure injection ----

static const char *const injectableApis[] = {
    "GlobalAlloc",   "GlobalLock",  "SetTimer",      "CreateCompatibleDC", "CreateCompatibleBitmap",
    "CreateDIBSection", "CreateBitmap", "CreateFontA", "LoadBitmapA",       "LoadImageA", "OpenFile",
    "GetDC",         "LoadLibraryA", "FindResourceA", "LoadResource",
};
static const int INJECTABLE_COUNT = (int)(sizeof injectableApis / sizeof injectableApis[0]);
static int pendingFailures[INJECTABLE_COUNT];
static long long failuresPending;  // the sum of pendingFailures

static int InjectableIndex(const char *api)
{
    for (int i = 0; i < INJECTABLE_COUNT; i++)
        if (api && strcmp(injectableApis[i], api) == 0)
            return i;
    return -1;
}

bool InjectedFailure(const char *api)
{
    // most calls come with nothing pending: no name is looked up for them
    if (failuresPending == 0)
        return false;
    int index = InjectableIndex(api);
    if (index < 0 || pendingFailures[index] <= 0)
        return false;
    pendingFailures[index]--;
    failuresPending--;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

extern "C" BOOL PlatformFailNext(const char *api, int count)
{
    int index = InjectableIndex(api);
    if (index < 0)
        return FALSE;
    failuresPending -= pendingFailures[index];
    pendingFailures[index] = count > 0 ? count : 0;
    failuresPending += pendingFailures[index];
    return TRUE;
}

extern "C" void PlatformClearFailures(void)
{
    memset(pendingFailures, 0, sizeof pendingFailures);
    failuresPending = 0;
}

// ---- global memory ----

struct GlobalBlock {
    UINT flags;
    size_t size;
    uint8_t *data;
    int locks;
};

// Keyed by handle: the block record for a movable block, the memory itself
// for a fixed one.
static std::unordered_map<const void *, GlobalBlock *> globalBlocks;

static GlobalBlock *LookupBlock(HGLOBAL memory, const void **key)
{
    auto found = globalBlocks.find(memory);
    if (found == globalBlocks.end())
        return NULL;
    if (key)
        *key = found->first;
    return found->second;
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (InjectedFailure("GlobalAlloc"))
        return NULL;
    if (bytes > ((SIZE_T)1 << 30)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    GlobalBlock *block = new GlobalBlock();
    block->flags = flags;
    block->size = bytes;
    if (bytes || !(flags & GMEM_MOVEABLE)) {
        // garbage unless asked for zeros, so a reader of unset bytes shows up
        block->data = (uint8_t *)malloc(bytes ? bytes : 1);
        if (!block->data) {
            delete block;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        memset(block->data, (flags & GMEM_ZEROINIT) ? 0 : 0xCD, bytes ? bytes : 1);
    }
    const void *key = (flags & GMEM_MOVEABLE) ? (const void *)block : (const void *)block->data;
    globalBlocks[key] = block;
    return (HGLOBAL)key;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory)
{
    GlobalBlock *block = LookupBlock(memory, NULL);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (!(block->flags & GMEM_MOVEABLE))
        return block->data;
    if (!block->data)
        return NULL;  // a zero-sized (discarded) block
    if (InjectedFailure("GlobalLock"))
        return NULL;
    if (block->locks == 0) {
        // an unlocked movable block may move: it does, at every first lock,
        // so a pointer kept past GlobalUnlock is caught by the sanitizers
        uint8_t *moved = (uint8_t *)malloc(block->size);
        if (!moved) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        memcpy(moved, block->data, block->size);
        free(block->data);
        block->data = moved;
    }
    if (block->locks < GMEM_LOCKCOUNT)
        block->locks++;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock *block = LookupBlock(memory, NULL);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(block->flags & GMEM_MOVEABLE))
        return TRUE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    block->locks--;
    if (block->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
{
    const void *key = NULL;
    GlobalBlock *block = LookupBlock(memory, &key);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    globalBlocks.erase(key);
    free(block->data);
    delete block;
    return NULL;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory)
{
    GlobalBlock *block = LookupBlock(memory, NULL);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

UINT WINAPI GlobalFlags(HGLOBAL memory)
{
    GlobalBlock *block = LookupBlock(memory, NULL);
    if (!block)
        return GMEM_INVALID_HANDLE;
    return (UINT)block->locks & GMEM_LOCKCOUNT;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID memory)
{
    for (auto &entry : globalBlocks)
        if (entry.second->data == memory)
            return (HGLOBAL)entry.first;
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
}

extern "C" int PlatformLiveGlobalBlocks(void)
{
    return (int)globalBlocks.size();
}

// ---- files ----

static std::set<int> openFiles;

static bool IsOurFile(int descriptor)
{
    return openFiles.count(descriptor) != 0;
}

extern "C" int PlatformLiveFiles(void)
{
    return (int)openFiles.size();
}

static bool IsReadOnly(const struct stat &info)
{
    return !(info.st_mode & S_IWUSR);
}

// The file shown from memory: read-only, at one path, its bytes the caller's.
// Its open descriptors lie far above any the system gives, each with its own
// position.
static std::string memoryPath;
static const uint8_t *memoryBytes;
static size_t memorySize;
static const int MEMORY_DESCRIPTORS = 0x40000000;
static int nextMemoryDescriptor = MEMORY_DESCRIPTORS;
static std::unordered_map<int, size_t> memoryPositions;

extern "C" void PlatformShowMemoryFile(const char *path, const void *bytes, size_t size)
{
    memoryPath.assign(path ? path : "");
    memoryBytes = (const uint8_t *)bytes;
    memorySize = path ? size : 0;
}

static bool IsMemoryPath(const char *path)
{
    return path && !memoryPath.empty() && memoryPath == path;
}

static bool IsMemoryFile(int descriptor)
{
    return descriptor >= MEMORY_DESCRIPTORS;
}

// Opening the memory file: for reading only, like any read-only file.
static int OpenMemoryFile(int access, int creation)
{
    if (access != 0 || (creation & (O_EXCL | O_TRUNC))) {
        SetLastError((creation & O_EXCL) ? ErrorFromErrno(EEXIST) : ERROR_ACCESS_DENIED);
        return -1;
    }
    if (nextMemoryDescriptor == 0x7FFFFFFF)
        nextMemoryDescriptor = MEMORY_DESCRIPTORS;
    int descriptor = nextMemoryDescriptor++;
    memoryPositions[descriptor] = 0;
    openFiles.insert(descriptor);
    return descriptor;
}

// A seek in the memory file as lseek(2) does it; -1 past the start.
static int64_t SeekMemoryFile(int descriptor, int64_t offset, int whence)
{
    size_t &position = memoryPositions[descriptor];
    int64_t base = whence == SEEK_CUR ? (int64_t)position : whence == SEEK_END ? (int64_t)memorySize : 0;
    if (base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    position = (size_t)(base + offset);
    return (int64_t)position;
}

// Opens a file for the given access (0 read, 1 write, 2 both); creation as
// open(2) takes it. Fails like Windows on a directory or a read-only file
// opened for writing.
static int OpenForAccess(const char *path, int access, int creation)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    if (IsMemoryPath(path))
        return OpenMemoryFile(access, creation);
    struct stat info;
    bool exists = stat(path, &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    if (exists && access != 0 && IsReadOnly(info)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    int mode = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    int descriptor = open(path, mode | creation | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        SetLastError(ErrorFromErrno(errno));
        return -1;
    }
    openFiles.insert(descriptor);
    return descriptor;
}

static int CloseOurFile(int descriptor)
{
    if (!IsOurFile(descriptor)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    openFiles.erase(descriptor);
    if (IsMemoryFile(descriptor)) {
        memoryPositions.erase(descriptor);
        return 0;
    }
    return close(descriptor);
}

HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT openBuffer, UINT style)
{
    if (openBuffer) {
        memset(openBuffer, 0, sizeof *openBuffer);
        openBuffer->cBytes = (BYTE)sizeof *openBuffer;
        if (fileName) {
            strncpy(openBuffer->szPathName, fileName, OFS_MAXPATHNAME - 1);
            openBuffer->szPathName[OFS_MAXPATHNAME - 1] = 0;
        }
    }
    if (InjectedFailure("OpenFile")) {
        if (openBuffer)
            openBuffer->nErrCode = ERROR_TOO_MANY_OPEN_FILES;
        return HFILE_ERROR;
    }
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    if (style & OF_PARSE)
        return 0;
    if (style & OF_DELETE) {
        if (unlink(fileName) != 0) {
            SetLastError(ErrorFromErrno(errno));
            if (openBuffer)
                openBuffer->nErrCode = (WORD)GetLastError();
            return HFILE_ERROR;
        }
        return 1;
    }
    int access = (int)(style & 3);
    int creation = 0;
    if (style & OF_CREATE) {
        creation = O_CREAT | O_TRUNC;
        if (access == 0)
            access = 2;
    }
    int descriptor = OpenForAccess(fileName, access, creation);
    if (descriptor < 0) {
        if (openBuffer)
            openBuffer->nErrCode = (WORD)GetLastError();
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        CloseOurFile(descriptor);
        return 1;
    }
    return descriptor;
}

HFILE WINAPI _lopen(LPCSTR path, int mode)
{
    int descriptor = OpenForAccess(path, mode & 3, 0);
    return descriptor < 0 ? HFILE_ERROR : descriptor;
}

HFILE WINAPI _lcreat(LPCSTR path, int attribute)
{
    struct stat info;
    if (path && stat(path, &info) == 0 && IsReadOnly(info)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HFILE_ERROR;
    }
    int descriptor = OpenForAccess(path, 2, O_CREAT | O_TRUNC);
    if (descriptor < 0)
        return HFILE_ERROR;
    if (attribute & FILE_ATTRIBUTE_READONLY)
        fchmod(descriptor, 0444);
    return descriptor;
}

static long ReadAll(int descriptor, void *buffer, long bytes)
{
    if (!IsOurFile(descriptor) || bytes < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    if (IsMemoryFile(descriptor)) {
        size_t &position = memoryPositions[descriptor];
        size_t left = position < memorySize ? memorySize - position : 0;
        size_t got = (size_t)bytes < left ? (size_t)bytes : left;
        if (got)
            memcpy(buffer, memoryBytes + position, got);
        position += got;
        return (long)got;
    }
    long total = 0;
    while (total < bytes) {
        ssize_t got = read(descriptor, (char *)buffer + total, (size_t)(bytes - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(ErrorFromErrno(errno));
            return HFILE_ERROR;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

static long WriteAll(int descriptor, const void *buffer, long bytes)
{
    if (!IsOurFile(descriptor) || bytes < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    if (IsMemoryFile(descriptor)) {  // open for reading only
        SetLastError(ERROR_ACCESS_DENIED);
        return HFILE_ERROR;
    }
    long total = 0;
    while (total < bytes) {
        ssize_t put = write(descriptor, (const char *)buffer + total, (size_t)(bytes - total));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(ErrorFromErrno(errno));
            return HFILE_ERROR;
        }
        total += put;
    }
    return total;
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes)
{
    long got = ReadAll(file, buffer, (long)bytes);
    return got < 0 ? (UINT)HFILE_ERROR : (UINT)got;
}

long WINAPI _hread(HFILE file, LPVOID buffer, long bytes)
{
    return ReadAll(file, buffer, bytes);
}

UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT bytes)
{
    long put = _hwrite(file, buffer, (long)bytes);
    return put < 0 ? (UINT)HFILE_ERROR : (UINT)put;
}

long WINAPI _hwrite(HFILE file, LPCSTR buffer, long bytes)
{
    if (bytes == 0 && IsOurFile(file) && !IsMemoryFile(file)) {
        // a write of nothing cuts the file at the current position
        off_t here = lseek(file, 0, SEEK_CUR);
        if (here < 0 || ftruncate(file, here) != 0)
            return HFILE_ERROR;
        return 0;
    }
    return WriteAll(file, buffer, bytes);
}

LONG WINAPI _llseek(HFILE file, LONG offset, int origin)
{
    if (!IsOurFile(file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
    off_t position = IsMemoryFile(file) ? (off_t)SeekMemoryFile(file, offset, whence)
                                        : lseek(file, offset, whence);
    if (position < 0) {
        SetLastError(ErrorFromErrno(errno));
        return HFILE_ERROR;
    }
    return (LONG)position;
}

HFILE WINAPI _lclose(HFILE file)
{
    return CloseOurFile(file) == 0 ? 0 : HFILE_ERROR;
}

static int DescriptorOf(HANDLE file)
{
    intptr_t value = (intptr_t)file;
    if (value < 0 || value > 0x7FFFFFFF || !IsOurFile((int)value))
        return -1;
    return (int)value;
}

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                          HANDLE templateFile)
{
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? 2 : 1) : 0;
    int creationFlags;
    switch (creation) {
    case CREATE_NEW:
        creationFlags = O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        creationFlags = O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        creationFlags = 0;
        break;
    case OPEN_ALWAYS:
        creationFlags = O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        creationFlags = O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int descriptor = OpenForAccess(fileName, mode, creationFlags);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    return (HANDLE)(intptr_t)descriptor;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped)
{
    (void)overlapped;
    if (bytesRead)
        *bytesRead = 0;
    int descriptor = DescriptorOf(file);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    long got = ReadAll(descriptor, buffer, (long)bytes);
    if (got < 0)
        return FALSE;
    if (bytesRead)
        *bytesRead = (DWORD)got;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped)
{
    (void)overlapped;
    if (bytesWritten)
        *bytesWritten = 0;
    int descriptor = DescriptorOf(file);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    long put = WriteAll(descriptor, buffer, (long)bytes);
    if (put < 0)
        return FALSE;
    if (bytesWritten)
        *bytesWritten = (DWORD)put;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    int descriptor = DescriptorOf(file);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t offset = distance;
    if (distanceHigh)
        offset = ((int64_t)*distanceHigh << 32) | (uint32_t)distance;
    int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
    off_t position = IsMemoryFile(descriptor) ? (off_t)SeekMemoryFile(descriptor, offset, whence)
                                              : lseek(descriptor, (off_t)offset, whence);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = (LONG)((int64_t)position >> 32);
    return (DWORD)position;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    int descriptor = DescriptorOf(file);
    if (descriptor >= 0 && IsMemoryFile(descriptor)) {
        if (sizeHigh)
            *sizeHigh = (DWORD)((uint64_t)memorySize >> 32);
        return (DWORD)memorySize;
    }
    struct stat info;
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh)
        *sizeHigh = (DWORD)((uint64_t)info.st_size >> 32);
    return (DWORD)info.st_size;
}

// ---- directory searches ----

struct FindSearch {
    std::string directory;
    std::vector<std::string> names;  // entries still to report
};

static std::set<FindSearch *> searches;

static bool HasWildcards(const char *name)
{
    return strchr(name, '*') || strchr(name, '?');
}

static void FillFindData(const std::string &path, const std::string &name,
                         LPWIN32_FIND_DATAA data)
{
    memset(data, 0, sizeof *data);
    struct stat info;
    if (IsMemoryPath(path.c_str())) {
        data->dwFileAttributes = FILE_ATTRIBUTE_READONLY;
        data->nFileSizeLow = (DWORD)memorySize;
        data->nFileSizeHigh = (DWORD)((uint64_t)memorySize >> 32);
    } else if (stat(path.c_str(), &info) == 0) {
        data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
        if (IsReadOnly(info))
            data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        if (!data->dwFileAttributes)
            data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        data->nFileSizeLow = (DWORD)info.st_size;
        data->nFileSizeHigh = (DWORD)((uint64_t)info.st_size >> 32);
    }
    strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
}

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (!fileName || !*fileName || !findData) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = fileName;
    size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    FindSearch *search = new FindSearch();
    search->directory = directory;
    if (HasWildcards(pattern.c_str())) {
        DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
        if (dir) {
            while (struct dirent *entry = readdir(dir))
                if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0)
                    search->names.push_back(entry->d_name);
            closedir(dir);
        }
        if (!memoryPath.empty() && memoryPath.size() > directory.size() &&
            memoryPath.compare(0, directory.size(), directory) == 0 &&
            memoryPath.find('/', directory.size()) == std::string::npos) {
            std::string name = memoryPath.substr(directory.size());
            if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 &&
                std::find(search->names.begin(), search->names.end(), name) == search->names.end())
                search->names.push_back(name);
        }
        std::sort(search->names.begin(), search->names.end());
    } else {
        struct stat info;
        if (!pattern.empty() && (IsMemoryPath(path.c_str()) || stat(path.c_str(), &info) == 0))
            search->names.push_back(pattern);
    }
    if (search->names.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string first = search->names.front();
    search->names.erase(search->names.begin());
    FillFindData(directory + first, first, findData);
    searches.insert(search);
    return (HANDLE)search;
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData)
{
    FindSearch *search = (FindSearch *)find;
    if (!searches.count(search) || !findData) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (search->names.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    std::string next = search->names.front();
    search->names.erase(search->names.begin());
    FillFindData(search->directory + next, next, findData);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE find)
{
    FindSearch *search = (FindSearch *)find;
    if (!searches.count(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    searches.erase(search);
    delete search;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object)
{
    int descriptor = DescriptorOf(object);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseOurFile(descriptor) == 0;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName)
{
    struct stat info;
    if (!fileName || stat(fileName, &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode) || IsReadOnly(info)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(fileName) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName)
{
    if (IsMemoryPath(fileName))
        return FILE_ATTRIBUTE_READONLY;
    struct stat info;
    if (!fileName || stat(fileName, &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes)
{
    struct stat info;
    if (!fileName || stat(fileName, &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (chmod(fileName, mode) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    const char *directory = getenv("TMPDIR");
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/')
        path += '/';
    if (!buffer || size <= path.size())
        return (DWORD)path.size() + 1;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char here[4096];
    if (!getcwd(here, sizeof here))
        return 0;
    size_t length = strlen(here);
    if (!buffer || size <= length)
        return (DWORD)length + 1;
    memcpy(buffer, here, length + 1);
    return (DWORD)length;
}

// ---- message boxes ----

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    PlatformMessageBox view;  // points into the two strings above
};

// A deque keeps every record in place as more arrive.
static std::deque<MessageBoxRecord> messageBoxes;
static PlatformMessageBoxHook messageBoxHook;
static void *messageBoxHookContext;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    messageBoxes.emplace_back();
    MessageBoxRecord &record = messageBoxes.back();
    record.text = text ? text : "";
    record.caption = caption ? caption : "Error";
    record.view.owner = owner;
    record.view.text = record.text.c_str();
    record.view.caption = record.caption.c_str();
    record.view.flags = type;
    // while the box is up its modal loop runs the host's messages
    if (messageBoxHook)
        messageBoxHook(owner, messageBoxHookContext);
    return IDOK;
}

extern "C" void PlatformSetMessageBoxHook(PlatformMessageBoxHook hook, void *context)
{
    messageBoxHook = hook;
    messageBoxHookContext = context;
}

BOOL WINAPI MessageBeep(UINT type)
{
    (void)type;
    return TRUE;
}

extern "C" int PlatformMessageBoxCount(void)
{
    return (int)messageBoxes.size();
}

extern "C" const PlatformMessageBox *PlatformMessageBoxAt(int index)
{
    if (index < 0 || index >= (int)messageBoxes.size())
        return NULL;
    return &messageBoxes[(size_t)index].view;
}

extern "C" BOOL PlatformGetMessageBox(int index, PlatformMessageBox *record)
{
    const PlatformMessageBox *box = PlatformMessageBoxAt(index);
    if (!box || !record)
        return FALSE;
    *record = *box;
    return TRUE;
}

extern "C" void PlatformClearMessageBoxes(void)
{
    messageBoxes.clear();
}
