// module.cpp - modules, run-time loading of shared objects and resources for
// the native layer, and the system's libraries, which are the layer.
//
// A module handle is the load address of a program or shared object, so the
// handle a library's DllMain receives, the handle LoadLibraryA returns and
// the module its resources are filed under are the same value. Resources are
// the bytes of a compiled .res file linked into a module, which registers
// them at load time (see embed_resources.cmake); they are looked up by type
// and name, without regard to case, exactly as the resource compiler stored
// them.
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "internal.h"

// ---- modules ----

#ifdef __EMSCRIPTEN__
// A WebAssembly program is one module: its code, its data and its resources
// all lie in it, and it loads no other.
static const char programModule = 0;

HMODULE ModuleOfAddress(const void *address)
{
    return address ? (HMODULE)&programModule : NULL;
}

HMODULE MainModule(void)
{
    return (HMODULE)&programModule;
}

static HMODULE ModuleOfHandle(void *handle)
{
    (void)handle;
    return NULL;
}
#else
HMODULE ModuleOfAddress(const void *address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info))
        return NULL;
    return (HMODULE)info.dli_fbase;
}

static HMODULE ModuleOfHandle(void *handle)
{
    struct link_map *map = NULL;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return NULL;
    return ModuleOfAddress(map->l_ld);
}

HMODULE MainModule(void)
{
    static HMODULE main;
    if (!main) {
        void *self = dlopen(NULL, RTLD_NOW);
        if (self) {
            main = ModuleOfHandle(self);
            dlclose(self);
        }
    }
    return main;
}
#endif

// ---- the system's libraries ----

// user32.dll, gdi32.dll and kernel32.dll are the layer itself: GetModuleHandleA
// names the layer's module for them, where GetProcAddress finds the calls a
// program looks up at run time because systems before them lack them.
static const char *const SYSTEM_LIBRARIES[] = {"user32", "gdi32", "kernel32"};

struct SystemProcedure {
    const char *name;
    void (*proc)(void);
};

static const SystemProcedure SYSTEM_PROCEDURES[] = {
    {"GetDpiForWindow", (void (*)(void))GetDpiForWindow},
};

static const char layerMark = 0;

static HMODULE LayerModule(void)
{
    return ModuleOfAddress(&layerMark);
}

// A system library's name, with ".dll" or without, in any case.
static bool IsSystemLibrary(const char *name)
{
    for (const char *library : SYSTEM_LIBRARIES) {
        size_t length = strlen(library);
        if (strncasecmp(name, library, length) == 0 &&
            (name[length] == 0 || strcasecmp(name + length, ".dll") == 0))
            return true;
    }
    return false;
}

static FARPROC FindSystemProcedure(const char *name)
{
    for (const SystemProcedure &procedure : SYSTEM_PROCEDURES)
        if (strcmp(procedure.name, name) == 0)
            return (FARPROC)procedure.proc;
    return NULL;
}

struct LoadedLibrary {
    std::string path;
    void *handle;
    HMODULE module;
    int references;
};

// Never destroyed: libraries may still be released from other modules'
// static destructors at exit.
static std::vector<LoadedLibrary> &Libraries(void)
{
    static std::vector<LoadedLibrary> *libraries = new std::vector<LoadedLibrary>();
    return *libraries;
}

static LoadedLibrary *FindLibrary(HMODULE module)
{
    for (LoadedLibrary &library : Libraries())
        if (library.module == module)
            return &library;
    return NULL;
}

static std::string ExecutableDirectory(void)
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = 0;
    char *slash = strrchr(path, '/');
    if (!slash)
        return ".";
    *slash = 0;
    return path[0] ? path : "/";
}

// The entry of directory whose name equals name without regard to case.
static bool FindInDirectory(const std::string &directory, const std::string &name,
                            std::string *path)
{
    DIR *dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (struct dirent *entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            *path = (directory.empty() ? std::string(".") : directory) + "/" + entry->d_name;
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

static bool ResolveLibrary(const char *fileName, std::string *path)
{
    std::string name = fileName;
    std::vector<std::string> directories;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        directories.push_back(name.substr(0, slash));
        name = name.substr(slash + 1);
    } else {
        directories.push_back(ExecutableDirectory());
        char here[4096];
        if (getcwd(here, sizeof here))
            directories.push_back(here);
    }
    std::vector<std::string> names;
    names.push_back(name);
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
        names.push_back(name.substr(0, name.size() - 4) + ".so");
    for (const std::string &directory : directories)
        for (const std::string &candidate : names)
            if (FindInDirectory(directory, candidate, path))
                return true;
    return false;
}

typedef BOOL (*DllEntry)(HINSTANCE, DWORD, LPVOID);

static DllEntry EntryOf(void *handle)
{
    void *symbol = dlsym(handle, "DllMain");
    DllEntry entry = NULL;
    if (symbol)
        memcpy(&entry, &symbol, sizeof entry);
    return entry;
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName)
{
    if (InjectedFailure("LoadLibraryA"))
        return NULL;
    std::string path;
    if (!fileName || !*fileName || !ResolveLibrary(fileName, &path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "LoadLibraryA(%s): %s\n", fileName, dlerror());
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    HMODULE module = ModuleOfHandle(handle);
    if (LoadedLibrary *loaded = FindLibrary(module)) {
        dlclose(handle);  // the record holds one reference of its own
        loaded->references++;
        return module;
    }
    LoadedLibrary library;
    library.path = path;
    library.handle = handle;
    library.module = module;
    library.references = 1;
    Libraries().push_back(library);
    DllEntry entry = EntryOf(handle);
    if (entry && !entry(module, DLL_PROCESS_ATTACH, NULL)) {
        // a refused attach is followed by the detach, as the system does
        entry(module, DLL_PROCESS_DETACH, NULL);
        for (size_t i = 0; i < Libraries().size(); i++) {
            if (Libraries()[i].module == module) {
                Libraries().erase(Libraries().begin() + i);
                break;
            }
        }
        dlclose(handle);
        ForgetModuleResources(module);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return NULL;
    }
    return module;
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    LoadedLibrary *library = FindLibrary(module);
    if (!library) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--library->references > 0)
        return TRUE;
    void *handle = library->handle;
    for (size_t i = 0; i < Libraries().size(); i++) {
        if (Libraries()[i].module == module) {
            Libraries().erase(Libraries().begin() + i);
            break;
        }
    }
    DllEntry entry = EntryOf(handle);
    if (entry)
        entry(module, DLL_PROCESS_DETACH, NULL);
    dlclose(handle);
    ForgetModuleResources(module);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!procName || IS_INTRESOURCE(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    void *symbol = NULL;
    FARPROC system = module == LayerModule() ? FindSystemProcedure(procName) : NULL;
    if (system)
        return system;
    if (LoadedLibrary *library = FindLibrary(module)) {
        symbol = dlsym(library->handle, procName);
    } else if (module == MainModule() || !module) {
        void *self = dlopen(NULL, RTLD_NOW);
        if (self) {
            symbol = dlsym(self, procName);
            dlclose(self);
        }
    } else if (module != LayerModule()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return NULL;
    }
    FARPROC proc;
    memcpy(&proc, &symbol, sizeof proc);
    return proc;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE module)
{
    (void)module;
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return MainModule();
    if (IsSystemLibrary(moduleName))
        return LayerModule();
    std::string wanted = moduleName;
    std::string mapped = wanted;
    if (wanted.size() > 4 && strcasecmp(wanted.c_str() + wanted.size() - 4, ".dll") == 0)
        mapped = wanted.substr(0, wanted.size() - 4) + ".so";
    for (LoadedLibrary &library : Libraries()) {
        const char *base = strrchr(library.path.c_str(), '/');
        base = base ? base + 1 : library.path.c_str();
        if (strcasecmp(base, wanted.c_str()) == 0 || strcasecmp(base, mapped.c_str()) == 0)
            return library.module;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (!fileName || size == 0)
        return 0;
    std::string path;
    if (!module || module == MainModule()) {
        char buffer[4096];
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0)
            return 0;
        path.assign(buffer, (size_t)length);
    } else if (LoadedLibrary *library = FindLibrary(module)) {
        path = library->path;
    } else {
        Dl_info info;
        if (!dladdr(module, &info) || !info.dli_fname)
            return 0;
        path = info.dli_fname;
    }
    if (path.size() >= size) {
        memcpy(fileName, path.c_str(), size - 1);
        fileName[size - 1] = 0;
        SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
        return size;
    }
    memcpy(fileName, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

// ---- resources ----

struct ResourceId {
    bool isNumber;
    WORD number;
    std::string name;  // the stored name, as narrow text
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    const uint8_t *bytes;
    DWORD size;
    // a bitmap's pixels, decoded when it is first loaded (the bytes never
    // change) and shared by the bitmaps loaded from it until they are drawn on
    bool decoded;
    int width, height;
    std::shared_ptr<const std::vector<uint32_t>> pixels;
};

struct ResourceSet {
    HMODULE module;
    const void *data;
    std::vector<ResourceEntry> entries;
};

static std::vector<std::unique_ptr<ResourceSet>> &ResourceSets(void)
{
    static std::vector<std::unique_ptr<ResourceSet>> *sets =
        new std::vector<std::unique_ptr<ResourceSet>>();
    return *sets;
}

static uint32_t ReadU32(const uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t ReadU16(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Reads a type or name field of a resource header: 0xFFFF and a number, or
// a NUL-terminated UTF-16 string. Advances *at; false when it runs past end.
static bool ReadResourceId(const uint8_t *base, size_t end, size_t *at, ResourceId *id)
{
    if (*at + 2 > end)
        return false;
    uint16_t first = ReadU16(base + *at);
    if (first == 0xFFFF) {
        if (*at + 4 > end)
            return false;
        id->isNumber = true;
        id->number = ReadU16(base + *at + 2);
        *at += 4;
        return true;
    }
    id->isNumber = false;
    id->name.clear();
    while (true) {
        if (*at + 2 > end)
            return false;
        uint16_t unit = ReadU16(base + *at);
        *at += 2;
        if (!unit)
            return true;
        id->name.push_back(unit < 0x80 ? (char)unit : '?');
    }
}

static void ParseResources(ResourceSet *set, const uint8_t *data, size_t size)
{
    size_t offset = 0;
    while (offset + 32 <= size) {
        uint32_t dataSize = ReadU32(data + offset);
        uint32_t headerSize = ReadU32(data + offset + 4);
        if (headerSize < 24 || headerSize > size - offset || dataSize > size - offset - headerSize)
            break;
        size_t end = offset + headerSize;
        size_t at = offset + 8;
        ResourceEntry entry = ResourceEntry();
        if (!ReadResourceId(data, end, &at, &entry.type) ||
            !ReadResourceId(data, end, &at, &entry.name))
            break;
        entry.bytes = data + offset + headerSize;
        entry.size = dataSize;
        // the leading empty record of every .res file has type 0
        if (!(entry.type.isNumber && entry.type.number == 0))
            set->entries.push_back(entry);
        offset += headerSize + dataSize;
        offset = (offset + 3) & ~(size_t)3;
    }
}

extern "C" void PlatformRegisterResources(const void *data, size_t size)
{
    std::unique_ptr<ResourceSet> set(new ResourceSet());
    set->module = ModuleOfAddress(data);
    set->data = data;
    ParseResources(set.get(), (const uint8_t *)data, size);
    ResourceSets().push_back(std::move(set));
}

extern "C" void PlatformUnregisterResources(const void *data)
{
    std::vector<std::unique_ptr<ResourceSet>> &sets = ResourceSets();
    for (size_t i = 0; i < sets.size(); i++) {
        if (sets[i]->data == data) {
            sets.erase(sets.begin() + i);
            return;
        }
    }
}

void ForgetModuleResources(HMODULE module)
{
    std::vector<std::unique_ptr<ResourceSet>> &sets = ResourceSets();
    for (size_t i = 0; i < sets.size();) {
        if (sets[i]->module == module)
            sets.erase(sets.begin() + i);
        else
            i++;
    }
}

// Names are compared here rather than by strcasecmp, which the fuzz builds
// trace on every call: a picture's load looks at every name before it.
static bool SameName(const std::string &name, const char *wanted)
{
    size_t i = 0;
    for (; i < name.size() && wanted[i]; i++) {
        char a = name[i], b = wanted[i];
        if (a != b && (a | 0x20) != (b | 0x20))
            return false;
        if (a != b && ((a | 0x20) < 'a' || (a | 0x20) > 'z'))
            return false;
    }
    return i == name.size() && !wanted[i];
}

static bool IdMatches(const ResourceId &id, LPCSTR wanted)
{
    if (IS_INTRESOURCE(wanted))
        return id.isNumber && id.number == (WORD)(uintptr_t)wanted;
    if (wanted[0] == '#') {
        char *end = NULL;
        long number = strtol(wanted + 1, &end, 10);
        return id.isNumber && end && !*end && number == id.number;
    }
    return !id.isNumber && SameName(id.name, wanted);
}

static ResourceEntry *CheckedEntry(HRSRC resource, HMODULE *module)
{
    for (std::unique_ptr<ResourceSet> &set : ResourceSets()) {
        for (ResourceEntry &entry : set->entries) {
            if ((HRSRC)&entry == resource) {
                if (module)
                    *module = set->module;
                return &entry;
            }
        }
    }
    return NULL;
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (InjectedFailure("FindResourceA"))
        return NULL;
    if (!name || !type) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    if (!module)
        module = MainModule();
    bool typeFound = false;
    for (std::unique_ptr<ResourceSet> &set : ResourceSets()) {
        if (set->module != module)
            continue;
        for (ResourceEntry &entry : set->entries) {
            if (!IdMatches(entry.type, type))
                continue;
            typeFound = true;
            if (IdMatches(entry.name, name))
                return (HRSRC)&entry;
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return NULL;
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource)
{
    (void)module;
    if (InjectedFailure("LoadResource"))
        return NULL;
    ResourceEntry *entry = CheckedEntry(resource, NULL);
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    return (HGLOBAL)entry->bytes;
}

LPVOID WINAPI LockResource(HGLOBAL resource)
{
    return resource;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource)
{
    (void)module;
    ResourceEntry *entry = CheckedEntry(resource, NULL);
    return entry ? entry->size : 0;
}

// Obsolete on Win32: nothing to release, and the system answers FALSE.
BOOL WINAPI FreeResource(HGLOBAL resource)
{
    (void)resource;
    return FALSE;
}

static HBITMAP LoadBitmapResource(HINSTANCE instance, LPCSTR name)
{
    if (!instance)
        return NULL;  // the system's own bitmaps are not modelled
    HRSRC resource = FindResourceA(instance, name, RT_BITMAP);
    ResourceEntry *entry = CheckedEntry(resource, NULL);
    if (!entry)
        return NULL;
    if (!entry->decoded) {
        entry->decoded = true;
        std::shared_ptr<std::vector<uint32_t>> pixels(new std::vector<uint32_t>());
        if (DecodeDib(entry->bytes, entry->size, NULL, &entry->width, &entry->height,
                      pixels.get()))
            entry->pixels = pixels;
    }
    if (!entry->pixels)
        return NULL;
    // loaded in the display's format: 32-bit colour
    Bitmap *bitmap = NewSharedBitmap(entry->width, entry->height, entry->pixels);
    return bitmap ? BitmapHandle(bitmap) : NULL;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    if (InjectedFailure("LoadBitmapA"))
        return NULL;
    return LoadBitmapResource(instance, name);
}

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags)
{
    (void)width;
    (void)height;
    if (InjectedFailure("LoadImageA"))
        return NULL;
    if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE))
        return NULL;
    return LoadBitmapResource(instance, name);
}
