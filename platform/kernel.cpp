// kernel.cpp - the KERNEL side of the native layer: last error, the ANSI code
// page and UTF-8, movable global memory, file handles in the old (OpenFile,
// _lread) and the new (CreateFileA, CreateFileW) style, directory searches,
// message boxes and failure injection.
//
// File handles are the host's descriptors; an HFILE passed as a HANDLE
// ((HANDLE)(INT_PTR)hfile, as Windows programs do) names the same file. The
// read-only attribute is the absence of the owner's write permission, and is
// honoured even for a privileged user, as Windows honours it for everyone.
// The host's paths are UTF-8: a wide name is converted to them, an ANSI name
// is taken byte for byte.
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

#include "codepage.h"
#include "internal.h"
#include "platform_test.h"

// ---- last error ----

static thread_local DWORD lastError;

// The value belongs to the calling thread, since lastError is thread_local, and it stays until
// something sets it again. Calls that succeed mostly leave it alone, so it is meaningful only
// after a call has reported failure.
DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}

// Turns a host errno into the Windows code a program would compare against. Callers pass errno
// straight after the failing host call, before another call can change it. An errno with no case
// here becomes ERROR_INVALID_FUNCTION.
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
    // A null string counts as empty instead of being passed to strlen, which requires a real one.
    return text ? (int)strlen(text) : 0;
}

int WINAPI lstrlenW(LPCWSTR text)
{
    int length = 0;
    while (text && text[length])
        length++;
    return length;
}

// Nothing limits the copy: destination must have room for source and its terminator, and the two
// must not overlap. A null on either side gives null and writes nothing.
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
    // One place is held back for the terminator, so with size 4 "abcdef" becomes "abc". With size
    // 1 the loop does not run and the result is the empty string.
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
    // Null compares as the empty string, so null and "" are equal and null sorts before other
    // text.
    int result = strcmp(a ? a : "", b ? b : "");
    // strcmp promises only the sign of its result, so it is narrowed here to -1, 0 or 1.
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b)
{
    // Letters are folded by strcasecmp under the host's locale, not by the Windows-1252 table the
    // conversions below use.
    int result = strcasecmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// The system's formatter writes at most 1024 characters.
int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments)
{
    // The limit of 1025 counts the terminator, which leaves 1024 characters of text. The caller's
    // buffer must be able to hold as much as the format can produce, because its real size is not
    // known here.
    int length = vsnprintf(buffer, 1025, format, arguments);
    if (length < 0)
        return -1;
    // vsnprintf returns the length the whole text would have had, so a text that was cut must be
    // brought back to the 1024 characters really written.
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

// Computes number * numerator / denominator with a 64-bit product, so the intermediate cannot
// overflow. The rounding is done on magnitudes and the sign put back afterwards: 5 * 1 / 2 gives
// (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3. A zero denominator or a result outside 32 bits gives
// -1, which is also a possible ordinary result.
int WINAPI MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = (int64_t)number * numerator;
    // rounded half away from zero, as the system does
    int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    // The quotient is negative when exactly one of product and denominator is. A zero product with
    // a negative denominator counts as negative here too, harmlessly, since negating 0 gives 0.
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t result = magnitude / (denominator < 0 ? -denominator : denominator);
    if (negative)
        result = -result;
    if (result > 0x7FFFFFFF || result < -0x7FFFFFFF - 1)
        return -1;
    return (int)result;
}

// ---- code pages ----

// The layer's ANSI code page is Windows-1252 (codepage.h).

static const UINT ANSI_CODE_PAGE = 1252;
// Stands in for ill-formed UTF-8 and for lone surrogates when the caller has not asked for such
// input to fail.
static const WCHAR REPLACEMENT = 0xFFFD;

// The thread's code page is taken to be the same as the system's, so three values of codePage
// select the one ANSI table.
static bool IsAnsiCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == ANSI_CODE_PAGE;
}

static WCHAR WideOfAnsi(unsigned char byte)
{
    return (WCHAR)CodePointOf1252(byte);
}

// The byte of the ANSI code page for a UTF-16 unit, or -1 if it has none.
static int AnsiOfWide(WCHAR unit)
{
    // Windows-1252 agrees with Unicode in these two ranges, so the unit is the byte. Only the 32
    // bytes from 0x80 to 0x9F need the search below, where the euro sign U+20AC, for instance, is
    // found at byte 0x80.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int byte = 0x80; byte < 0xA0; byte++)
        if (CodePointOf1252((unsigned char)byte) == unit)
            return byte;
    return -1;
}

static bool IsHighSurrogate(WCHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool IsLowSurrogate(WCHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the UTF-8 sequence at bytes[at], of at most left bytes. Returns
// its length; *codePoint is -1 for an ill-formed one, whose length is then
// that of its longest well-formed beginning (at least 1), as Unicode
// recommends and Windows replaces them: one U+FFFD for each such part.
static int DecodeUtf8(const unsigned char *bytes, int left, int32_t *codePoint)
{
    // left must be at least 1, as the lead byte is read without a check. The lead decides the
    // length and the bounds of the second byte; later bytes only need to be in 0x80..0xBF. For E2
    // 82 AC the value goes 0x2, then 0x82, then 0x20AC.
    unsigned char lead = bytes[0];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length;
    int32_t value;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        *codePoint = -1;
        // Continuation bytes, the leads C0 and C1 (which could only start overlong forms) and F5
        // and above begin nothing valid, so each is an error one byte long.
        return 1;
    }
    for (int i = 1; i < length; i++) {
        // Past the end of the input a 0 is used in place of reading on. It fits no range, so a
        // sequence cut off by the end is ill-formed like any other.
        unsigned char next = i < left ? bytes[i] : 0;
        bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits || i >= left) {
            *codePoint = -1;
            // The i bytes before the offending one are skipped, and that one is decoded afresh. In
            // E2 82 41 the first two bytes are one error and the 41 still comes out as "A".
            return i;
        }
        value = value << 6 | (next & 0x3F);
    }
    *codePoint = value;
    return length;
}

// Appends a code point as UTF-16 to out when it fits in size units (size 0:
// only counted). Returns the units it takes.
static int PutWide(int32_t codePoint, LPWSTR out, int used, int size)
{
    // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600, whose top
    // bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
    int units = codePoint > 0xFFFF ? 2 : 1;
    // A pair is written whole or not at all. The units are returned even when nothing was written,
    // which is how the caller sees used pass size and reports a short buffer.
    if (size > 0 && used + units <= size) {
        if (units == 2) {
            out[used] = (WCHAR)(0xD800 + ((codePoint - 0x10000) >> 10));
            out[used + 1] = (WCHAR)(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out[used] = (WCHAR)codePoint;
        }
    }
    return units;
}

// The UTF-8 counterpart of PutWide: size 0 only counts, a sequence is written whole or not at all,
// and its length is returned in either case. U+20AC falls in the three-byte range and becomes E2
// 82 AC. The code point is not checked, so callers replace lone surrogates before calling.
static int PutUtf8(int32_t codePoint, LPSTR out, int used, int size)
{
    char bytes[4];
    int length;
    if (codePoint < 0x80) {
        bytes[0] = (char)codePoint;
        length = 1;
    } else if (codePoint < 0x800) {
        bytes[0] = (char)(0xC0 | codePoint >> 6);
        bytes[1] = (char)(0x80 | (codePoint & 0x3F));
        length = 2;
    } else if (codePoint < 0x10000) {
        bytes[0] = (char)(0xE0 | codePoint >> 12);
        bytes[1] = (char)(0x80 | (codePoint >> 6 & 0x3F));
        bytes[2] = (char)(0x80 | (codePoint & 0x3F));
        length = 3;
    } else {
        bytes[0] = (char)(0xF0 | codePoint >> 18);
        bytes[1] = (char)(0x80 | (codePoint >> 12 & 0x3F));
        bytes[2] = (char)(0x80 | (codePoint >> 6 & 0x3F));
        bytes[3] = (char)(0x80 | (codePoint & 0x3F));
        length = 4;
    }
    // The bytes are assembled aside first, so a sequence that does not fit leaves no fragment in
    // out.
    if (size > 0 && used + length <= size)
        memcpy(out + used, bytes, (size_t)length);
    return length;
}

// Unlike lstrlenW this has no check for null; callers must have ruled it out.
static int WideLength(LPCWSTR text)
{
    int length = 0;
    while (text[length])
        length++;
    return length;
}

// What both directions refuse before they read: no text, a length of 0 or
// below -1, an output size below 0, no output for a size, or output and
// input in the same place.
static bool ConversionArgumentsValid(const void *input, int length, const void *output, int size)
{
    if (!input || length == 0 || length < -1 || size < 0 || (size > 0 && !output) ||
        (size > 0 && output == input)) {
        // The error is set here, so both conversions can simply return 0 after a refusal.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Converts one code point at a time, through DecodeUtf8 or the ANSI table, and hands it to
// PutWide. With size 0 the same loop runs without writing, so a first call for the size and a
// second to convert agree. The result counts units, with the terminator among them only when the
// input included it or length was -1. Each failure returns 0 and sets the last error.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length,
                               LPWSTR wide, int size)
{
    if (!ConversionArgumentsValid(text, length, wide, size))
        return 0;
    bool utf8 = codePage == CP_UTF8;
    if (!utf8 && !IsAnsiCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD allowed = utf8 ? MB_ERR_INVALID_CHARS
                         : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    // UTF-8 accepts only the flag for rejecting bad input. For the ANSI page the precomposed and
    // composite flags exclude each other; otherwise its flags are accepted without changing the
    // conversion.
    if ((flags & ~allowed) || (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (length == -1)
        length = (int)strlen(text) + 1;  // the terminator is converted too
    const unsigned char *bytes = (const unsigned char *)text;
    int used = 0;
    for (int at = 0; at < length;) {
        int32_t codePoint;
        if (utf8) {
            // The step is at least 1 even for bad input, so the loop moves forward and ends.
            at += DecodeUtf8(bytes + at, length - at, &codePoint);
            if (codePoint < 0) {
                if (flags & MB_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                codePoint = REPLACEMENT;
            }
        } else {
            codePoint = WideOfAnsi(bytes[at++]);
        }
        used += PutWide(codePoint, wide, used, size);
        // The overflow shows only after the fact: what fitted earlier is already in wide, without
        // a terminator added, so on this failure the buffer must not be used as a string.
        if (size > 0 && used > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
    }
    return used;
}

// The reverse of MultiByteToWideChar, with the same rules for counting with size 0, for length -1
// and for a short buffer. For UTF-8, surrogate pairs are joined before encoding; for the ANSI page
// each unit is looked up by itself.
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int size, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!ConversionArgumentsValid(wide, length, text, size))
        return 0;
    bool utf8 = codePage == CP_UTF8;
    if (!utf8 && !IsAnsiCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 can represent each valid character, so a default character has no meaning there and
    // asking for one is an error.
    if (utf8 && (defaultChar || usedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS
                         : WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                               WC_NO_BEST_FIT_CHARS;
    if (flags & ~allowed) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (length == -1)
        length = WideLength(wide) + 1;
    // Only the first byte of defaultChar is used, so the replacement is a single byte.
    char fallback = defaultChar ? defaultChar[0] : '?';
    bool defaulted = false;
    int used = 0;
    for (int at = 0; at < length;) {
        WCHAR unit = wide[at++];
        int put;
        if (utf8) {
            int32_t codePoint = unit;
            // at already points past unit, so wide[at] is the following unit, read only if there
            // is one. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the second unit is
            // then skipped.
            if (IsHighSurrogate(unit) && at < length && IsLowSurrogate(wide[at])) {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (wide[at] - 0xDC00);
                at++;
            } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
                // A surrogate without its partner has no UTF-8 form. It either fails the call or
                // becomes U+FFFD, three bytes long.
                if (flags & WC_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                codePoint = REPLACEMENT;
            }
            put = PutUtf8(codePoint, text, used, size);
        } else {
            // no best fit: what the code page lacks becomes the default
            // character, each unit of a surrogate pair on its own
            int byte = AnsiOfWide(unit);
            if (byte < 0) {
                byte = (unsigned char)fallback;
                defaulted = true;
            }
            if (size > 0 && used < size)
                text[used] = (char)byte;
            put = 1;
        }
        used += put;
        if (size > 0 && used > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
    }
    // Written only when the conversion succeeds; the early returns above leave the caller's
    // variable as it was.
    if (usedDefaultChar)
        *usedDefaultChar = defaulted;
    return used;
}

// A UTF-16 text in UTF-8; false for no text. A wide file name is the host's
// path in UTF-8, and otherwise taken as the ANSI calls take their names.
static bool Utf8OfWide(LPCWSTR name, std::string *path)
{
    // Cleared before the null check, so a caller that ignores the result still gets an empty
    // string. MessageBoxW relies on this for a null text.
    path->clear();
    if (!name)
        return false;
    int length = WideLength(name);
    // An empty text is a success, but it must return here because WideCharToMultiByte refuses a
    // length of 0.
    if (length == 0)
        return true;
    // The first pass measures and the second fills. The length leaves out the terminator, so none
    // ends up inside the std::string, which keeps its own.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, name, length, NULL, 0, NULL, NULL);
    path->resize((size_t)bytes);
    WideCharToMultiByte(CP_UTF8, 0, name, length, &(*path)[0], bytes, NULL, NULL);
    return true;
}

// A UTF-8 text (a host path or name) copied into size units of UTF-16, cut
// to fit and terminated. Returns the units written, the terminator left out.
static int CopyWideOfUtf8(const std::string &text, LPWSTR out, int size)
{
    if (size <= 0)
        return 0;
    // Empty text is handled apart because the converter refuses a length of 0.
    int units = text.empty() ? 0
                             : MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0);
    // Strictly less, so that a place is left for the terminator.
    if (units < size) {
        if (units > 0)
            MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), out, units);
        out[units] = 0;
        return units;
    }
    // The converter fails outright when the output is short, so a text that must be cut is
    // converted whole into a temporary first.
    std::vector<WCHAR> whole((size_t)units);
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), whole.data(), units);
    int kept = size - 1;
    // With size 4 and the units a, b, D83D, DE00, three would be kept, but the third is the first
    // half of a pair, so only "ab" is copied.
    if (kept > 0 && IsHighSurrogate(whole[(size_t)kept - 1]))
        kept--;  // never half a pair
    memcpy(out, whole.data(), (size_t)kept * sizeof(WCHAR));
    out[kept] = 0;
    return kept;
}

// ---- failure injection ----

static const char *const injectableApis[] = {
    "GlobalAlloc",   "GlobalLock",  "SetTimer",      "CreateCompatibleDC", "CreateCompatibleBitmap",
    "CreateDIBSection", "CreateBitmap", "CreateFontA", "LoadBitmapA",       "LoadImageA", "OpenFile",
    "GetDC",         "LoadLibraryA", "FindResourceA", "LoadResource",
};
static const int INJECTABLE_COUNT = (int)(sizeof injectableApis / sizeof injectableApis[0]);
static int pendingFailures[INJECTABLE_COUNT];
// Must be changed together with pendingFailures. InjectedFailure trusts a sum of 0 to mean that no
// entry is pending.
static long long failuresPending;  // the sum of pendingFailures

// Names are compared exactly, case included. A null or a name outside the list gives -1.
static int InjectableIndex(const char *api)
{
    for (int i = 0; i < INJECTABLE_COUNT; i++)
        if (api && strcmp(injectableApis[i], api) == 0)
            return i;
    return -1;
}

// Each call that returns true uses up one pending failure and sets the last error, so the API that
// asks has only to return its own failure value. Asking is therefore not a mere query: an API
// should ask once per call.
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

// Sets the number of failures for one API, replacing what was pending, not adding to it. With 3
// pending, a count of 5 leaves 5. A count of 0 or less cancels them, and FALSE means the name is
// not in the list.
extern "C" BOOL PlatformFailNext(const char *api, int count)
{
    int index = InjectableIndex(api);
    if (index < 0)
        return FALSE;
    // The old count leaves the sum before the new one enters, which keeps failuresPending equal to
    // the total of the array.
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
    // As given to GlobalAlloc. GMEM_MOVEABLE is what later decides whether the handle is the
    // record or the memory, and whether locks are counted.
    UINT flags;
    size_t size;
    // Null for a movable block of no bytes; otherwise memory from malloc that the block owns.
    uint8_t *data;
    // Locks outstanding on a movable block; it stays 0 for a fixed one.
    int locks;
};

// Keyed by handle: the block record for a movable block, the memory itself
// for a fixed one.
static std::unordered_map<const void *, GlobalBlock *> globalBlocks;

// Finds the block by searching for the handle's value without dereferencing it, so a stale or
// foreign handle gives null. key, when wanted, receives the value to erase the entry by.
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
    // Requests above 1 GiB are refused before malloc is tried.
    if (bytes > ((SIZE_T)1 << 30)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    GlobalBlock *block = new GlobalBlock();
    block->flags = flags;
    block->size = bytes;
    // A movable block of no bytes gets no memory, and GlobalLock then returns null for it. A fixed
    // block of no bytes still gets one byte, because its address has to serve as the handle.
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
    // A movable block's handle is its record, which stays put while data is moved by GlobalLock. A
    // fixed block's handle is the pointer itself, usable without locking.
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
    // A fixed block is returned as it is: no count is kept, and no injected failure is used up.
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
        // On failure the old memory is still in place and the block unlocked, so the program can
        // try again.
        if (!moved) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        // The new memory was taken while the old was still held, so the two addresses are sure to
        // differ. Only the first lock moves the block; nested locks return the same pointer.
        memcpy(moved, block->data, block->size);
        free(block->data);
        block->data = moved;
    }
    // The count stops at GMEM_LOCKCOUNT, the largest that GlobalFlags can report in its mask.
    if (block->locks < GMEM_LOCKCOUNT)
        block->locks++;
    return block->data;
}

// The result tells whether the block is still locked, not whether the call worked. Unlocking twice
// after two locks gives TRUE, then FALSE with NO_ERROR; a third call gives FALSE with
// ERROR_NOT_LOCKED. Callers tell the last two apart by the last error. A fixed block always gives
// TRUE.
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
        // Clears any earlier error, so that this FALSE reads as the last lock released.
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

// Returns null on success and the handle itself on failure. The lock count is not consulted, so a
// locked block is freed too and pointers into it become invalid.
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
    // The size asked for, so a fixed block of no bytes reports 0 although one byte was allocated.
    return block->size;
}

// Only the lock count is reported; the allocation flags are left out. A fixed block reports 0.
UINT WINAPI GlobalFlags(HGLOBAL memory)
{
    GlobalBlock *block = LookupBlock(memory, NULL);
    if (!block)
        return GMEM_INVALID_HANDLE;
    return (UINT)block->locks & GMEM_LOCKCOUNT;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID memory)
{
    // Searches by current data address, since the map is keyed by handle. The time grows with the
    // number of live blocks. The pointer must be the start of the block, as one into its middle
    // does not match.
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

// The gate for the file calls: a descriptor is accepted only if OpenForAccess or OpenMemoryFile
// entered it in openFiles. Descriptors the process obtained elsewhere, standard output among them,
// are refused.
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
// Not a copy: the caller must keep the bytes alive and in place for as long as the file may be
// read.
static const uint8_t *memoryBytes;
static size_t memorySize;
static const int MEMORY_DESCRIPTORS = 0x40000000;
static int nextMemoryDescriptor = MEMORY_DESCRIPTORS;
static std::unordered_map<int, size_t> memoryPositions;

// Puts one file in view, replacing the one before; a null path takes it away. Descriptors share
// the bytes and size and own only a position, so one opened earlier reads the new contents from
// where it stood, or nothing after a null path.
extern "C" void PlatformShowMemoryFile(const char *path, const void *bytes, size_t size)
{
    memoryPath.assign(path ? path : "");
    memoryBytes = (const uint8_t *)bytes;
    memorySize = path ? size : 0;
}

static bool IsMemoryPath(const char *path)
{
    // The path must match character for character; another spelling of the same place is looked
    // for on disk instead. An empty memoryPath means no file is shown.
    return path && !memoryPath.empty() && memoryPath == path;
}

static bool IsMemoryFile(int descriptor)
{
    // Tells the two sorts of descriptor apart by number alone. Whether it is open is for IsOurFile
    // to say, so callers check that first.
    return descriptor >= MEMORY_DESCRIPTORS;
}

// Opening the memory file: for reading only, like any read-only file.
static int OpenMemoryFile(int access, int creation)
{
    // O_CREAT alone is allowed, as the file already exists and would just be opened. O_EXCL fails
    // with "file exists", while truncation or write access is denied.
    if (access != 0 || (creation & (O_EXCL | O_TRUNC))) {
        SetLastError((creation & O_EXCL) ? ErrorFromErrno(EEXIST) : ERROR_ACCESS_DENIED);
        return -1;
    }
    // Numbering starts again at the base before the counter could overflow an int.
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
    // For a file of 10 bytes, an offset of -4 from SEEK_END gives position 6. A whence other than
    // SEEK_CUR and SEEK_END counts from the start.
    int64_t base = whence == SEEK_CUR ? (int64_t)position : whence == SEEK_END ? (int64_t)memorySize : 0;
    // A refused seek leaves the position unchanged. Beyond the end is allowed, and ReadAll then
    // finds nothing left to read.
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
    // Asked before the disk is looked at, so the memory file hides a real file at the same path.
    if (IsMemoryPath(path))
        return OpenMemoryFile(access, creation);
    struct stat info;
    bool exists = stat(path, &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    // Checked here because open would let a privileged user through. It also comes before O_EXCL
    // is considered, so creating a new file over a read-only one reports access denied.
    if (exists && access != 0 && IsReadOnly(info)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    int mode = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    // 0644 applies only to a file being created, less the process's umask. It includes the owner's
    // write permission, so new files do not normally count as read-only.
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
    // Out of the set before the host's close: the host may give the same number to the next file
    // opened, and a close that fails does not leave the descriptor registered.
    openFiles.erase(descriptor);
    if (IsMemoryFile(descriptor)) {
        memoryPositions.erase(descriptor);
        return 0;
    }
    return close(descriptor);
}

// One call with several jobs chosen by style. The order of the tests matters: OF_PARSE wins over
// OF_DELETE, and both return before anything is opened. Only a plain open or create returns a
// descriptor the caller must close; parse returns 0, and delete and the existence test return 1.
// Where openBuffer is given, failures after the name check also leave their code in nErrCode.
HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT openBuffer, UINT style)
{
    if (openBuffer) {
        memset(openBuffer, 0, sizeof *openBuffer);
        openBuffer->cBytes = (BYTE)sizeof *openBuffer;
        if (fileName) {
            // The name is stored as passed, not made into a full path, and is cut if longer than
            // the field.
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
    // The low two bits are the access, with the numbering OpenForAccess uses: OF_READ 0, OF_WRITE
    // 1, OF_READWRITE 2. The sharing bits above them are ignored.
    int access = (int)(style & 3);
    int creation = 0;
    if (style & OF_CREATE) {
        creation = O_CREAT | O_TRUNC;
        // OF_READ is 0, so OF_CREATE alone asks for reading only. It is widened to both, so that
        // the new, empty file can be written.
        if (access == 0)
            access = 2;
    }
    int descriptor = OpenForAccess(fileName, access, creation);
    if (descriptor < 0) {
        if (openBuffer)
            openBuffer->nErrCode = (WORD)GetLastError();
        return HFILE_ERROR;
    }
    // Existence is tested by really opening the file, so one that exists but may not be opened
    // with the given access counts as a failure.
    if (style & OF_EXIST) {
        CloseOurFile(descriptor);
        return 1;
    }
    return descriptor;
}

HFILE WINAPI _lopen(LPCSTR path, int mode)
{
    // Masking leaves the access bits and drops the sharing modes.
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
    // Done after opening, because permissions are checked at open time: this descriptor can still
    // write the new file, while a later opening for writing is refused.
    if (attribute & FILE_ATTRIBUTE_READONLY)
        fchmod(descriptor, 0444);
    return descriptor;
}

// Shared by the old calls and ReadFile. Returns the bytes read, fewer than asked only at the end
// of the file, or HFILE_ERROR, which is negative, with the last error set. The two kinds of
// descriptor part after the common check.
static long ReadAll(int descriptor, void *buffer, long bytes)
{
    if (!IsOurFile(descriptor) || bytes < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    if (IsMemoryFile(descriptor)) {
        size_t &position = memoryPositions[descriptor];
        // Guards the subtraction, as a seek may have gone past the end. With 10 bytes and position
        // 8, a request for 5 gets 2.
        size_t left = position < memorySize ? memorySize - position : 0;
        size_t got = (size_t)bytes < left ? (size_t)bytes : left;
        if (got)
            memcpy(buffer, memoryBytes + position, got);
        position += got;
        return (long)got;
    }
    long total = 0;
    // read may return less than asked before the end, from a pipe for example, so it is repeated
    // until the count is met or it returns 0.
    while (total < bytes) {
        ssize_t got = read(descriptor, (char *)buffer + total, (size_t)(bytes - total));
        if (got < 0) {
            // A signal arrived before any byte was transferred, so the same read is simply tried
            // again.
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

// Writes until the host has taken each byte asked for, as a single write may take only part. An
// error midway returns HFILE_ERROR although earlier bytes may already be in the file.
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
    // HFILE_ERROR is -1, so callers of this unsigned form see failure as 0xFFFFFFFF.
    return got < 0 ? (UINT)HFILE_ERROR : (UINT)got;
}

long WINAPI _hread(HFILE file, LPVOID buffer, long bytes)
{
    return ReadAll(file, buffer, bytes);
}

UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT bytes)
{
    // Goes through _hwrite, so a write of no bytes cuts the file here as well.
    long put = _hwrite(file, buffer, (long)bytes);
    return put < 0 ? (UINT)HFILE_ERROR : (UINT)put;
}

long WINAPI _hwrite(HFILE file, LPCSTR buffer, long bytes)
{
    // The memory file is left out, so that it reaches WriteAll and is refused like any other write
    // to it.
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
    // An origin that is neither FILE_CURRENT nor FILE_END counts from the start.
    int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
    // Both seeks return -1 and set errno on failure, so one error path serves them.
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
    // The range is tested before narrowing to int; otherwise a large value could be cut down to
    // the number of an open file. INVALID_HANDLE_VALUE is negative and stops at the first test.
    if (value < 0 || value > 0x7FFFFFFF || !IsOurFile((int)value))
        return -1;
    return (int)value;
}

// CreateFileA and CreateFileW for a host path.
static HANDLE CreateFileAt(const char *fileName, DWORD access, DWORD creation)
{
    // Gives the 0, 1, 2 access of OpenForAccess. Without GENERIC_WRITE the file is opened for
    // reading, even if GENERIC_READ was not asked for.
    int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? 2 : 1) : 0;
    int creationFlags;
    // Existing contents survive only with OPEN_EXISTING and OPEN_ALWAYS. The flags without O_CREAT
    // fail when the file is missing, and CREATE_NEW fails when it is there.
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

// Only the name, access and creation have an effect; sharing, security, flags and template are
// accepted and ignored. The handle is the descriptor's number, so it also works with _lread and
// its kin.
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                          HANDLE templateFile)
{
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    return CreateFileAt(fileName, access, creation);
}

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                          HANDLE templateFile)
{
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    // Must live until CreateFileAt returns, since the argument points into it. A null name is
    // passed on as null and fails with ERROR_PATH_NOT_FOUND.
    std::string path;
    return CreateFileAt(Utf8OfWide(fileName, &path) ? path.c_str() : NULL, access, creation);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped)
{
    (void)overlapped;
    // Zeroed first, so each failure below reports 0 bytes.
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
    // Reaching the end of the file is a success with 0 bytes; callers must look at the count to
    // notice it.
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
    // WriteAll is called directly, not _hwrite, so writing 0 bytes here does not cut the file.
    long put = WriteAll(descriptor, buffer, (long)bytes);
    if (put < 0)
        return FALSE;
    if (bytesWritten)
        *bytesWritten = (DWORD)put;
    return TRUE;
}

// Moves the position by a 32-bit signed distance, or by a 64-bit one when distanceHigh is given.
// On success the high half of the new position replaces *distanceHigh; on failure it is left
// alone.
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

// The size does not depend on the position. It is returned in two halves: 4 GiB and 5 bytes gives
// 5 with *sizeHigh 1. Without sizeHigh only the low half reaches the caller.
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
    // Empty or ending in a slash, so adding a name to it gives a usable path.
    std::string directory;
    std::vector<std::string> names;  // entries still to report
};

// The live searches. A find handle is the address of its record, looked up here before being
// followed, so a closed or foreign handle is refused.
static std::set<FindSearch *> searches;

static bool HasWildcards(const char *name)
{
    return strchr(name, '*') || strchr(name, '?');
}

// The attributes and size of a found file, in either form of the record.
template <typename FindData>
static void FillFindData(const std::string &path, FindData *data)
{
    // Zeroing also terminates the name that the ANSI form copies in afterwards. If the file has
    // vanished since it was listed, its attributes and size stay 0 and only the name is filled in.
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
        // FILE_ATTRIBUTE_NORMAL stands alone: it is set only when the file is neither a directory
        // nor read-only.
        if (!data->dwFileAttributes)
            data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        data->nFileSizeLow = (DWORD)info.st_size;
        data->nFileSizeHigh = (DWORD)((uint64_t)info.st_size >> 32);
    }
}

static void FillFindData(const std::string &directory, const std::string &name,
                         LPWIN32_FIND_DATAA data)
{
    FillFindData(directory + name, data);
    strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
}

static void FillFindData(const std::string &directory, const std::string &name,
                         LPWIN32_FIND_DATAW data)
{
    FillFindData(directory + name, data);
    // A long name is cut without splitting a surrogate pair and is terminated.
    CopyWideOfUtf8(name, data->cFileName, MAX_PATH);
}

// FindFirstFileA and FindFirstFileW for a host path.
template <typename FindData>
static HANDLE FindFirstFileAt(const char *fileName, FindData *findData)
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
        // The names are collected now, so files created after this call do not turn up in the
        // search.
        DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
        if (dir) {
            // Matching ignores case. FNM_PERIOD is not given, so "*" also finds names starting
            // with a dot, "." and ".." included.
            while (struct dirent *entry = readdir(dir))
                if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0)
                    search->names.push_back(entry->d_name);
            closedir(dir);
        }
        // The memory file joins in only if it lies directly in this directory: for "data/",
        // "data/a.sav" does and "data/old/a.sav" does not. A file on disk with the same name is
        // not listed twice.
        if (!memoryPath.empty() && memoryPath.size() > directory.size() &&
            memoryPath.compare(0, directory.size(), directory) == 0 &&
            memoryPath.find('/', directory.size()) == std::string::npos) {
            std::string name = memoryPath.substr(directory.size());
            if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 &&
                std::find(search->names.begin(), search->names.end(), name) == search->names.end())
                search->names.push_back(name);
        }
        // readdir gives no particular order; sorting by bytes makes the results repeatable.
        std::sort(search->names.begin(), search->names.end());
    } else {
        struct stat info;
        // Without wildcards the name must exist as spelled, by the host's rules for case. A path
        // ending in a slash leaves an empty pattern and finds nothing.
        if (!pattern.empty() && (IsMemoryPath(path.c_str()) || stat(path.c_str(), &info) == 0))
            search->names.push_back(pattern);
    }
    if (search->names.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The first result is taken off the list and reported at once; the remaining names wait for
    // FindNextFile. Once in searches, the record belongs to the program until FindClose.
    std::string first = search->names.front();
    search->names.erase(search->names.begin());
    FillFindData(directory, first, findData);
    searches.insert(search);
    return (HANDLE)search;
}

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    return FindFirstFileAt(fileName, findData);
}

HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    std::string path;
    return FindFirstFileAt(Utf8OfWide(fileName, &path) ? path.c_str() : NULL, findData);
}

// Serves both forms, as the record holds host names and only FillFindData depends on the form.
// Running out of names is reported with ERROR_NO_MORE_FILES and leaves the search open.
template <typename FindData>
static BOOL FindNextFileOf(HANDLE find, FindData *findData)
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
    FillFindData(search->directory, next, findData);
    return TRUE;
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData)
{
    return FindNextFileOf(find, findData);
}

BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData)
{
    return FindNextFileOf(find, findData);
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

// Closes file handles only; a search has to be ended with FindClose.
BOOL WINAPI CloseHandle(HANDLE object)
{
    int descriptor = DescriptorOf(object);
    if (descriptor < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseOurFile(descriptor) == 0;
}

static BOOL DeleteFileAt(const char *fileName)
{
    struct stat info;
    if (!fileName || stat(fileName, &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // unlink asks for permission on the directory, not the file, so it would remove a read-only
    // file; Windows refuses that, hence the check.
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

BOOL WINAPI DeleteFileA(LPCSTR fileName)
{
    return DeleteFileAt(fileName);
}

BOOL WINAPI DeleteFileW(LPCWSTR fileName)
{
    std::string path;
    return DeleteFileAt(Utf8OfWide(fileName, &path) ? path.c_str() : NULL);
}

static DWORD FileAttributesAt(const char *fileName)
{
    // Answered before the disk is asked, as OpenForAccess does, so the two agree on which file the
    // path names.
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

DWORD WINAPI GetFileAttributesA(LPCSTR fileName)
{
    return FileAttributesAt(fileName);
}

DWORD WINAPI GetFileAttributesW(LPCWSTR fileName)
{
    std::string path;
    return FileAttributesAt(Utf8OfWide(fileName, &path) ? path.c_str() : NULL);
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes)
{
    struct stat info;
    if (!fileName || stat(fileName, &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Keeps the permission and special bits and drops the file type, which chmod does not take.
    mode_t mode = info.st_mode & 07777;
    // Setting read-only removes write permission from owner, group and others, but clearing it
    // gives it back to the owner only: 0664 becomes 0444, then 0644. Other attributes have no
    // effect.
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

// The folder for temporary files, ending in a separator.
static std::string TempPath(void)
{
    const char *directory = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, so path has a last character for the check
    // below.
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

// A path handed back the way GetTempPathW and GetCurrentDirectoryW do: its
// length in units when it fits in size with its terminator, else the size it
// needs, the terminator counted.
static DWORD PutWidePath(const std::string &path, DWORD size, LPWSTR buffer)
{
    int units = path.empty() ? 0
                             : MultiByteToWideChar(CP_UTF8, 0, path.data(), (int)path.size(), NULL, 0);
    // Five units need a size of 6: with 6 the result is 5, with 5 it is 6 and nothing is written.
    // A result not below size thus tells the caller to enlarge the buffer.
    if (!buffer || size <= (DWORD)units)
        return (DWORD)units + 1;
    return (DWORD)CopyWideOfUtf8(path, buffer, (int)size);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string path = TempPath();
    // The same contract as PutWidePath, counted in bytes.
    if (!buffer || size <= path.size())
        return (DWORD)path.size() + 1;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer)
{
    return PutWidePath(TempPath(), size, buffer);
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char here[4096];
    // Fails if the directory is gone or its path does not fit in here. The 0 is distinct from both
    // successful answers, which are at least 1.
    if (!getcwd(here, sizeof here))
        return 0;
    size_t length = strlen(here);
    if (!buffer || size <= length)
        return (DWORD)length + 1;
    memcpy(buffer, here, length + 1);
    return (DWORD)length;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    char here[4096];
    if (!getcwd(here, sizeof here))
        return 0;
    return PutWidePath(here, size, buffer);
}

// ---- message boxes ----

struct MessageBoxRecord {
    // Owns the characters view.text points to, so the record must stay where it is while view is
    // in use.
    std::string text;
    std::string caption;
    PlatformMessageBox view;  // points into the two strings above
};

// A deque keeps every record in place as more arrive.
static std::deque<MessageBoxRecord> messageBoxes;
static PlatformMessageBoxHook messageBoxHook;
static void *messageBoxHookContext;

// Both forms of the box: the record takes the text and caption as the host's
// strings (the ANSI form's bytes as given, the wide form's in UTF-8).
static int ShowMessageBox(HWND owner, const std::string &text, const std::string &caption,
                          UINT type, BOOL wide)
{
    // The record is added and completed before the hook runs, so a hook can already read it. A
    // hook may open another box: the deque grows without moving this record.
    messageBoxes.emplace_back();
    MessageBoxRecord &record = messageBoxes.back();
    record.text = text;
    record.caption = caption;
    record.view.owner = owner;
    // Taken only after the strings have been assigned, as assigning could move their characters.
    record.view.text = record.text.c_str();
    record.view.caption = record.caption.c_str();
    record.view.flags = type;
    record.view.wide = wide;
    // while the box is up its modal loop runs the host's messages
    if (messageBoxHook)
        messageBoxHook(owner, messageBoxHookContext);
    // IDOK is the answer whatever buttons type asks for.
    return IDOK;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null caption becomes "Error", while an empty one stays empty.
    return ShowMessageBox(owner, text ? text : "", caption ? caption : "Error", type, FALSE);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string textUtf8, captionUtf8;
    Utf8OfWide(text, &textUtf8);
    if (!Utf8OfWide(caption, &captionUtf8))
        captionUtf8 = "Error";
    return ShowMessageBox(owner, textUtf8, captionUtf8, type, TRUE);
}

// One hook at a time, called with the owner during each message box. A null hook turns the calls
// off; context is handed back untouched.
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

// Index 0 is the oldest box since the last clearing. The pointer and its strings stay valid until
// PlatformClearMessageBoxes.
extern "C" const PlatformMessageBox *PlatformMessageBoxAt(int index)
{
    if (index < 0 || index >= (int)messageBoxes.size())
        return NULL;
    return &messageBoxes[(size_t)index].view;
}

// Copies the view but not the characters: the text and caption pointers still lead into the stored
// record and end with it.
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
    // Ends the life of the records, and with them of pointers obtained from PlatformMessageBoxAt
    // or copied by PlatformGetMessageBox.
    messageBoxes.clear();
}
