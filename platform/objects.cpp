// objects.cpp - the registry of GDI objects of the native layer: the live
// objects and their counts, the stock objects, the records deleted objects
// and contexts leave to rest, selecting objects into contexts, deleting them,
// and what GetObjectA and its kin tell of them.
//
// Every handle is the address of its record and is checked against the
// registry of live objects before use. An object deleted while a context
// holds it selected goes when the last context lets it go. Contexts are made
// and freed here, for dc.cpp and paint.cpp, so that what a context holds is
// counted in one place; the pixels of bitmaps are bitmap.cpp's.
#include <string.h>

#include <new>

#include "internal.h"
#include "platform_test.h"

// Register adds an address here and Unregister takes it out; LookupObject accepts a handle only
// while its address is in the set. An object deleted while still selected stays in it until it is
// freed.
static AddressSet liveObjects;
static int liveDcs, stockObjects;  // of the objects in liveObjects
static int objectsMade;  // every object and memory context ever made, stock objects excluded

static struct StockObjects {
    bool made;
    Brush brushes[6];  // WHITE_BRUSH .. NULL_BRUSH
    Pen pens[3];       // WHITE_PEN, BLACK_PEN, NULL_PEN
    Font font;
    Palette palette;
    Bitmap *defaultBitmap;
    uint8_t defaultBits[1];
} stock;

// ---- records ----

// The records of deleted contexts, bitmaps and windows rest a while,
// poisoned for the sanitizer, before a new object takes one: a program that
// makes and deletes contexts at every step (GetDC, ReleaseDC) would
// otherwise spend much of its time in the allocator. A context's or bitmap's
// handle is its record's address, so the rest also keeps a handle just
// deleted from naming the next object made.
static RestingRecords restingDcs, restingBitmaps;

// Without LAYER_POISONS this does nothing, and the casts to void only quiet warnings about unused
// parameters.
static void PoisonRecord(void *record, size_t bytes, bool poison)
{
#ifdef LAYER_POISONS
    if (poison)
        __asan_poison_memory_region(record, bytes);
    else
        __asan_unpoison_memory_region(record, bytes);
#else
    (void)record;
    (void)bytes;
    (void)poison;
#endif
}

// The ring must not be empty. The record is unpoisoned before it is handed on, since both reusing
// it and giving it to the allocator may touch its bytes.
static void *OldestRecord(RestingRecords *resting, size_t bytes)
{
    void *record = resting->records[resting->first];
    resting->first = (resting->first + 1) % RestingRecords::KEPT;
    resting->count--;
    PoisonRecord(record, bytes, false);
    return record;
}

// Gives raw memory without a live object in it, or NULL while no more than RESTING records wait,
// so the newest RESTING records are never reused at once.
void *TakeRestingRecord(RestingRecords *resting, size_t bytes)
{
    return resting->count > RestingRecords::RESTING ? OldestRecord(resting, bytes) : NULL;
}

// The caller must have run the destructor already: the bytes are poisoned here, and a record
// pushed out goes back through plain operator delete, which runs none.
void RestRecord(RestingRecords *resting, void *record, size_t bytes)
{
    // In a full ring the place after the newest record is the oldest one's, so the oldest must
    // leave before the new record is stored.
    if (resting->count == RestingRecords::KEPT)
        ::operator delete(OldestRecord(resting, bytes));
    PoisonRecord(record, bytes, true);
    resting->records[(resting->first + resting->count) % RestingRecords::KEPT] = record;
    resting->count++;
}

// Placement new runs the constructor over a rested record, so a reused context starts as a newly
// allocated one does, with nothing of its former life.
static Dc *MakeDcRecord(void)
{
    void *memory = TakeRestingRecord(&restingDcs, sizeof(Dc));
    return memory ? new (memory) Dc() : new Dc();
}

static void FreeDcRecord(Dc *dc)
{
    dc->~Dc();
    RestRecord(&restingDcs, dc, sizeof(Dc));
}

Bitmap *MakeBitmapRecord(void)
{
    void *memory = TakeRestingRecord(&restingBitmaps, sizeof(Bitmap));
    return memory ? new (memory) Bitmap() : new Bitmap();
}

void FreeBitmapRecord(Bitmap *bitmap)
{
    bitmap->~Bitmap();
    RestRecord(&restingBitmaps, bitmap, sizeof(Bitmap));
}

// ---- the registry of addresses ----

static size_t SlotOf(const AddressSet &set, const void *address)
{
    // The multiplication mixes the address's bits into the upper half of the key, which picks the
    // slot. The mask works only because the number of slots is a power of two, and the set must
    // have slots.
    uint64_t key = (uint64_t)(uintptr_t)address * 0x9E3779B97F4A7C15ull;
    return (size_t)(key >> 32) & (set.slots.size() - 1);
}

bool AddressSetHas(const AddressSet &set, const void *address)
{
    if (!address || set.slots.empty())
        return false;
    size_t mask = set.slots.size() - 1;
    // Probing goes from the home slot to the first empty one. It ends even for an absent address
    // because AddressSetAdd keeps at least half of the slots empty.
    for (size_t i = SlotOf(set, address); set.slots[i]; i = (i + 1) & mask)
        if (set.slots[i] == address)
            return true;
    return false;
}

void AddressSetAdd(AddressSet *set, const void *address)
{
    // NULL marks an empty slot, so it can't be a member. An address already present is not added
    // twice, which keeps count exact.
    if (!address || AddressSetHas(*set, address))
        return;
    // The first add makes 64 slots. They take 32 addresses; the 33rd gives 2 * 33 = 66 > 64, and
    // the table doubles to 128.
    if (2 * (set->count + 1) > set->slots.size()) {
        std::vector<const void *> old;
        old.swap(set->slots);
        set->slots.assign(old.empty() ? 64 : 2 * old.size(), NULL);
        // Home slots depend on the table's size, so every address is placed anew. The nested calls
        // count from zero again and can't grow the table, being at most a quarter of its new size.
        set->count = 0;
        for (const void *kept : old)
            if (kept)
                AddressSetAdd(set, kept);
    }
    size_t mask = set->slots.size() - 1, i = SlotOf(*set, address);
    while (set->slots[i])
        i = (i + 1) & mask;
    set->slots[i] = address;
    set->count++;
}

// Empties the address's slot, then moves back every later one of its run
// that its own slot no longer reaches.
void AddressSetRemove(AddressSet *set, const void *address)
{
    if (!AddressSetHas(*set, address))
        return;
    size_t mask = set->slots.size() - 1, hole = SlotOf(*set, address);
    while (set->slots[hole] != address)
        hole = (hole + 1) & mask;
    set->slots[hole] = NULL;
    set->count--;
    // A search stops at the first empty slot, so a hole left inside a run would hide the addresses
    // behind it. The walk ends at the run's end.
    for (size_t i = (hole + 1) & mask; set->slots[i]; i = (i + 1) & mask) {
        size_t home = SlotOf(*set, set->slots[i]);
        // True when home lies after the hole and no later than i, going round the table's end.
        // With hole 5 and i 7, home 6 stays and home 5 moves; with hole 62 and i 1, home 63 stays
        // and home 61 moves.
        bool reachable = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (reachable)
            continue;
        set->slots[hole] = set->slots[i];
        set->slots[i] = NULL;
        hole = i;
    }
}

// Makes the object's address a valid handle. Memory contexts are added to objectsMade by NewDc
// instead, as the kind of context is not known here.
void Register(GdiObject *object, int kind)
{
    object->kind = kind;
    AddressSetAdd(&liveObjects, object);
    if (kind == KIND_DC)
        liveDcs++;
    // not one of the stock objects being made; regions, made to ask about
    // clipping and let go, are not counted
    if (stock.made && stock.defaultBitmap && kind != KIND_DC && kind != KIND_REGION)
        objectsMade++;
}

// Must run before the record is freed, because it still reads the kind.
static void Unregister(GdiObject *object)
{
    AddressSetRemove(&liveObjects, object);
    if (object->kind == KIND_DC)
        liveDcs--;
}

// Runs its work once; later calls return at once. The stock records are static and marked stock,
// so DeleteObject leaves them alone and FreeObject never gets them.
void MakeStockObjects(void)
{
    if (stock.made)
        return;
    stock.made = true;
    // Objects registered earlier must not count as stock, so only the growth is kept: 6 brushes, 3
    // pens, a font, a palette and a bitmap make 12.
    size_t before = liveObjects.count;
    static const COLORREF brushColours[5] = {RGB(255, 255, 255), RGB(192, 192, 192),
                                             RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int i = 0; i < 6; i++) {
        Register(&stock.brushes[i].header, KIND_BRUSH);
        stock.brushes[i].header.stock = true;
        stock.brushes[i].color = i < 5 ? brushColours[i] : 0;
        stock.brushes[i].hollow = i == 5;
    }
    static const COLORREF penColours[3] = {RGB(255, 255, 255), RGB(0, 0, 0), 0};
    for (int i = 0; i < 3; i++) {
        Register(&stock.pens[i].header, KIND_PEN);
        stock.pens[i].header.stock = true;
        stock.pens[i].color = penColours[i];
        stock.pens[i].style = i == 2 ? PS_NULL : PS_SOLID;
        stock.pens[i].width = 1;
    }
    Register(&stock.font.header, KIND_FONT);
    stock.font.header.stock = true;
    stock.font.logFont.lfHeight = 16;
    stock.font.logFont.lfWeight = FW_NORMAL;
    strcpy(stock.font.logFont.lfFaceName, "System");
    Register(&stock.palette.header, KIND_PALETTE);
    stock.palette.header.stock = true;
    // the one-pixel monochrome bitmap every fresh memory context holds
    static Bitmap defaultBitmap;
    defaultBitmap.width = 1;
    defaultBitmap.height = 1;
    defaultBitmap.bitsPixel = 1;
    defaultBitmap.bits = stock.defaultBits;
    defaultBitmap.row0 = stock.defaultBits;
    defaultBitmap.stride = 1;
    Register(&defaultBitmap.header, KIND_BITMAP);
    defaultBitmap.header.stock = true;
    // Set only after the bitmap is registered: until then Register takes whatever it is given for
    // a stock object and leaves it out of objectsMade.
    stock.defaultBitmap = &defaultBitmap;
    stockObjects = (int)(liveObjects.count - before);
}

// A kind of 0 accepts any object. The address is looked up before it is read, so a stale or
// made-up handle is not dereferenced. An object waiting for deletion is still found.
GdiObject *LookupObject(HGDIOBJ handle, int kind)
{
    if (!AddressSetHas(liveObjects, handle))
        return NULL;
    GdiObject *object = (GdiObject *)handle;
    if (kind && object->kind != kind)
        return NULL;
    return object;
}

Dc *LookupDc(HDC dc)
{
    return (Dc *)LookupObject(dc, KIND_DC);
}

void RegisterFont(Font *font)
{
    Register(&font->header, KIND_FONT);
}

Font *DefaultFont(void)
{
    MakeStockObjects();
    return &stock.font;
}

Bitmap *DefaultBitmap(void)
{
    MakeStockObjects();
    return stock.defaultBitmap;
}

Font *CurrentFont(Dc *dc)
{
    return dc->state.font ? dc->state.font : DefaultFont();
}

// ---- registry of objects ----

Dc *NewDc(DcKind kind, Window *window)
{
    // The stock objects must exist before the new state points at them.
    MakeStockObjects();
    Dc *dc = MakeDcRecord();
    Register(&dc->header, KIND_DC);
    dc->dcKind = kind;
    dc->window = window;
    if (kind == DC_MEMORY)
        objectsMade++;
    dc->state.bkColor = RGB(255, 255, 255);
    dc->state.textColor = RGB(0, 0, 0);
    dc->state.bkMode = OPAQUE;
    dc->state.stretchMode = BLACKONWHITE;
    dc->state.mapMode = MM_TEXT;
    dc->state.brush = &stock.brushes[WHITE_BRUSH];
    dc->state.pen = &stock.pens[1];
    dc->state.font = &stock.font;
    // Stock objects are counted like others, so that Deselect can treat all alike; they are not
    // freed at zero because deletePending is never set on them.
    dc->state.brush->header.selectCount++;
    dc->state.pen->header.selectCount++;
    dc->state.font->header.selectCount++;
    // Only memory contexts hold a bitmap. In the others the field stays unset, which is why FreeDc
    // and DeselectBitmap allow for null.
    if (kind == DC_MEMORY) {
        dc->state.bitmap = stock.defaultBitmap;
        stock.defaultBitmap->header.selectCount++;
    }
    return dc;
}

// Ends an object that no context holds any more. The handle is withdrawn first, then the record
// goes the way its kind was made; bitmap records go to rest, the others are deleted.
static void FreeObject(GdiObject *object)
{
    Unregister(object);
    switch (object->kind) {
    case KIND_BITMAP: {
        Bitmap *bitmap = (Bitmap *)object;
        // Pixels marked shared are not given back here. The others must go before the record does,
        // since their address and size are read from it.
        if (!bitmap->shared)
            GiveBackPixelMemory(bitmap->bits, BitmapBytes(bitmap));
        FreeBitmapRecord(bitmap);
        break;
    }
    case KIND_BRUSH:
        delete (Brush *)object;
        break;
    case KIND_PEN:
        delete (Pen *)object;
        break;
    case KIND_FONT:
        delete (Font *)object;
        break;
    case KIND_PALETTE:
        delete (Palette *)object;
        break;
    case KIND_REGION:
        delete (Region *)object;
        break;
    default:
        break;
    }
}

// May free the object, so the caller must not use the pointer afterwards. A brush held by two
// contexts and then deleted survives the first call, at count 1, and is freed by the second.
void Deselect(GdiObject *object)
{
    if (!object)
        return;
    object->selectCount--;
    if (object->selectCount <= 0 && object->deletePending)
        FreeObject(object);
}

void DeselectBitmap(Dc *dc, Bitmap *bitmap)
{
    if (!bitmap)
        return;
    // Cleared before Deselect, which may free the bitmap. With the mark gone, SelectObject lets
    // another memory context take it.
    if (bitmap->selectedIn == dc)
        bitmap->selectedIn = NULL;
    Deselect(&bitmap->header);
}

static void SelectInto(Dc *dc, DcState *state, GdiObject *object)
{
    // The new object is counted, and the state pointed at it, before the old one is let go, so the
    // state never points at a freed record.
    object->selectCount++;
    switch (object->kind) {
    case KIND_BITMAP: {
        Bitmap *old = state->bitmap;
        state->bitmap = (Bitmap *)object;
        // The stock bitmap sits in many memory contexts at once, so it gets no single owner.
        if (!object->stock)
            ((Bitmap *)object)->selectedIn = dc;
        DeselectBitmap(dc, old);
        break;
    }
    case KIND_BRUSH: {
        GdiObject *old = state->brush ? &state->brush->header : NULL;
        state->brush = (Brush *)object;
        Deselect(old);
        break;
    }
    case KIND_PEN: {
        GdiObject *old = state->pen ? &state->pen->header : NULL;
        state->pen = (Pen *)object;
        Deselect(old);
        break;
    }
    case KIND_FONT: {
        GdiObject *old = state->font ? &state->font->header : NULL;
        state->font = (Font *)object;
        Deselect(old);
        break;
    }
    default:
        // Other kinds have no field in the state, so the count taken above is given back.
        object->selectCount--;
        break;
    }
}

// Releases what a context holds, its saved states included.
void FreeDc(Dc *dc)
{
    // Each saved state gives back one count per object, so whatever saves a state must have added
    // one for each.
    for (size_t i = 0; i < dc->saved.size(); i++) {
        DcState &state = dc->saved[i];
        if (state.bitmap)
            Deselect(&state.bitmap->header);
        Deselect(&state.brush->header);
        Deselect(&state.pen->header);
        Deselect(&state.font->header);
    }
    DeselectBitmap(dc, dc->state.bitmap);
    Deselect(&dc->state.brush->header);
    Deselect(&dc->state.pen->header);
    Deselect(&dc->state.font->header);
    // The record is still read here, so this comes before FreeDcRecord, which destroys and poisons
    // it.
    Unregister(&dc->header);
    FreeDcRecord(dc);
}

// Contexts outlive the window they were made for: they stay registered with a null window. No slot
// changes, so the walk over them is not disturbed.
void ForgetWindowDcs(Window *window)
{
    for (const void *handle : liveObjects.slots) {
        GdiObject *object = (GdiObject *)handle;
        if (object && object->kind == KIND_DC && ((Dc *)object)->window == window)
            ((Dc *)object)->window = NULL;
    }
}

// With 20 live addresses, 3 of them contexts and 12 stock objects, the answer is 5. Live regions
// and objects waiting for deletion are included.
extern "C" int PlatformLiveGdiObjects(void)
{
    return (int)liveObjects.count - liveDcs - stockObjects;
}

extern "C" int PlatformObjectsMade(void)
{
    return objectsMade;
}

extern "C" int PlatformLiveDCs(void)
{
    return liveDcs;
}

// ---- selecting, deleting and describing objects ----

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object)
{
    Dc *record = LookupDc(dc);
    GdiObject *selected = LookupObject(object, 0);
    // Contexts can't be selected, nor can an object already deleted but still held, which would
    // otherwise gain a new holder.
    if (!record || !selected || selected->kind == KIND_DC || selected->deletePending)
        return NULL;
    HGDIOBJ previous = NULL;
    switch (selected->kind) {
    case KIND_BITMAP: {
        Bitmap *bitmap = (Bitmap *)selected;
        if (record->dcKind != DC_MEMORY)
            return NULL;
        // A bitmap belongs to one memory context at a time; the stock bitmap is exempt.
        if (!selected->stock && bitmap->selectedIn && bitmap->selectedIn != record)
            return NULL;
        previous = record->state.bitmap;
        if (previous == object)
            return previous;
        break;
    }
    case KIND_BRUSH:
        previous = record->state.brush;
        break;
    case KIND_PEN:
        previous = record->state.pen;
        break;
    case KIND_FONT:
        previous = record->state.font;
        break;
    default:
        return NULL;
    }
    // Selecting what is already selected changes no counts.
    if (previous == object)
        return previous;
    SelectInto(record, &record->state, selected);
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    GdiObject *record = LookupObject(object, 0);
    if (!record || record->kind == KIND_DC)
        return FALSE;
    // Deleting a stock object succeeds without doing anything.
    if (record->stock)
        return TRUE;
    // The handle stays valid until the last Deselect frees the object; until then SelectObject
    // refuses it.
    if (record->selectCount > 0) {
        record->deletePending = true;
        return TRUE;
    }
    FreeObject(record);
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int index)
{
    MakeStockObjects();
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return &stock.brushes[index];
    // The pens' numbers follow the brushes', so BLACK_PEN, 7, less WHITE_PEN, 6, gives pens[1].
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return &stock.pens[index - WHITE_PEN];
    if (index == DEFAULT_PALETTE)
        return &stock.palette;
    // All these font numbers share one record, so their handles compare equal.
    if ((index >= OEM_FIXED_FONT && index <= DEVICE_DEFAULT_FONT) || index == SYSTEM_FIXED_FONT ||
        index == DEFAULT_GUI_FONT)
        return &stock.font;
    return NULL;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return NULL;
    switch (type) {
    case OBJ_BITMAP:
        return record->state.bitmap;
    case OBJ_BRUSH:
        return record->state.brush;
    case OBJ_PEN:
        return record->state.pen;
    case OBJ_FONT:
        return record->state.font;
    case OBJ_PAL:
        // The state has no palette of its own here, so every context reports the stock one.
        return &stock.palette;
    default:
        return NULL;
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ object)
{
    GdiObject *record = LookupObject(object, 0);
    if (!record)
        return 0;
    switch (record->kind) {
    case KIND_BITMAP:
        return OBJ_BITMAP;
    case KIND_BRUSH:
        return OBJ_BRUSH;
    case KIND_PEN:
        return OBJ_PEN;
    case KIND_FONT:
        return OBJ_FONT;
    case KIND_PALETTE:
        return OBJ_PAL;
    case KIND_REGION:
        return OBJ_REGION;
    case KIND_DC:
        return ((Dc *)record)->dcKind == DC_MEMORY ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}

static void DescribeBitmap(const Bitmap *bitmap, BITMAP *record)
{
    memset(record, 0, sizeof *record);
    record->bmType = 0;
    record->bmWidth = bitmap->width;
    record->bmHeight = bitmap->height;
    record->bmPlanes = 1;
    record->bmBitsPixel = (WORD)bitmap->bitsPixel;
    if (bitmap->dibSection) {
        record->bmWidthBytes = bitmap->width * 4;
        record->bmBits = bitmap->bits;
    } else {
        // device bitmaps report rows padded to 16 bits
        record->bmWidthBytes = ((bitmap->width * bitmap->bitsPixel + 15) / 16) * 2;
    }
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiObject *record = LookupObject(object, 0);
    if (!record)
        return 0;
    switch (record->kind) {
    case KIND_BITMAP: {
        Bitmap *bitmap = (Bitmap *)record;
        if (!buffer)
            return bitmap->dibSection ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
        // A section asked with a buffer too small for DIBSECTION falls through to the plain BITMAP
        // answer below.
        if (bitmap->dibSection && size >= (int)sizeof(DIBSECTION)) {
            DIBSECTION section;
            memset(&section, 0, sizeof section);
            DescribeBitmap(bitmap, &section.dsBm);
            section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            section.dsBmih.biWidth = bitmap->width;
            // The sign tells the row order: positive for bottom-up rows, negative for top-down
            // ones.
            section.dsBmih.biHeight = bitmap->bottomUp ? bitmap->height : -bitmap->height;
            section.dsBmih.biPlanes = 1;
            section.dsBmih.biBitCount = 32;
            section.dsBmih.biCompression = BI_RGB;
            section.dsBmih.biSizeImage = (DWORD)(bitmap->width * 4 * bitmap->height);
            memcpy(buffer, &section, sizeof section);
            return (int)sizeof section;
        }
        // like the system, a buffer smaller than the record gets nothing
        if (size < (int)sizeof(BITMAP))
            return 0;
        BITMAP description;
        DescribeBitmap(bitmap, &description);
        memcpy(buffer, &description, sizeof description);
        return (int)sizeof description;
    }
    case KIND_BRUSH: {
        Brush *brush = (Brush *)record;
        if (!buffer)
            return (int)sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH))
            return 0;
        LOGBRUSH description;
        memset(&description, 0, sizeof description);
        description.lbStyle = brush->hollow ? BS_NULL : BS_SOLID;
        description.lbColor = brush->color;
        memcpy(buffer, &description, sizeof description);
        return (int)sizeof description;
    }
    case KIND_FONT: {
        Font *font = (Font *)record;
        if (!buffer)
            return (int)sizeof(LOGFONTA);
        // Unlike the other kinds, a font fills a short buffer with as much as fits: a size of 20
        // copies the first 20 bytes and returns 20.
        int copied = size < (int)sizeof(LOGFONTA) ? size : (int)sizeof(LOGFONTA);
        if (copied <= 0)
            return 0;
        memcpy(buffer, &font->logFont, (size_t)copied);
        return copied;
    }
    default:
        return 0;
    }
}
