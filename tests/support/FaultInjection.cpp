/*
 * Makes chosen disk steps fail by counting them in a plan and by putting a thin layer between
 * SQLite and its default VFS. faultyVfs installs the plan in a global and returns the layer's
 * name; a database opened under that name gets file objects whose writes and syncs ask the plan
 * first and otherwise go on to the real file. The remaining calls are forwarded without asking.
 * The plan and the real VFS are process-wide, so files opened through the layer ask whichever plan
 * was installed last, not the one current when they were opened.
 */
#include "FaultInjection.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

namespace dabble::test {

// --- the plan

void FaultPlan::failNth(easel::FileStep step, int n) {
    // The target is an absolute count: with 3 writes seen, failNth(write, 1) stores 4 and the
    // fourth write fails. The count then moves past 4, so it fails once. A second call for the
    // same kind replaces a pending target.
    failAt_[index(step)] = seen_[index(step)] + n;
}

void FaultPlan::failEvery(easel::FileStep step) {
    // Stays on until clear(); a target set by failNth does not end it.
    failAll_[index(step)] = true;
}

void FaultPlan::clear() {
    seen_ = {};
    // 0 can stand for "none" because a count is at least 1 by the time it is compared.
    failAt_ = {};
    failAll_ = {};
    failures_ = 0;
}

bool FaultPlan::fails(easel::FileStep step) {
    const size_t i = index(step);
    // seen_ must rise exactly once per call. When failAll_ is set, || skips the increment on its
    // right and the next line makes up for it; otherwise the count rises here, before the
    // comparison.
    const bool fail = failAll_[i] || ++seen_[i] == failAt_[i];
    if (failAll_[i]) ++seen_[i];
    if (fail) ++failures_;
    return fail;
}

// --- the VFS

namespace {

// Shared ownership keeps the plan alive for files still open after the test has let go of its own
// pointer.
std::shared_ptr<FaultPlan> g_plan;
sqlite3_vfs* g_real = nullptr;

// Our file: the system VFS's own file object follows it in the same allocation.
struct FaultyFile {
    // Must stay the first member: SQLite holds a pointer to this base, and self() casts it back to
    // the whole object.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultyFile* self(sqlite3_file* f) {
    return reinterpret_cast<FaultyFile*>(f);
}
sqlite3_file* realOf(sqlite3_file* f) {
    return self(f)->real();
}
bool planFails(easel::FileStep step) {
    return g_plan && g_plan->fails(step);
}

int xClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Returns before the real write, so none of these bytes reach the file.
    if (planFails(easel::FileStep::write)) return SQLITE_IOERR_WRITE;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    // Earlier writes have already gone to the real file; only the flush is withheld and reported
    // as failed.
    if (planFails(easel::FileStep::sync)) return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

// The entries are matched by position, so they must keep the order of sqlite3_io_methods. The
// leading 3 is the interface version, which tells SQLite that the shared-memory and fetch entries
// exist.
const sqlite3_io_methods kFaultyMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultyFile* faulty = self(file);
    // SQLite calls xClose on a file whose pMethods is set even when its open failed, so this stays
    // null until the real file has methods to forward to.
    faulty->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, faulty->real(), flags, outFlags);
    // The wrapper answers only for a file the system VFS opened; SQLite calls nothing else.
    if (faulty->real()->pMethods) faulty->base.pMethods = &kFaultyMethods;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // The real VFS gets itself as first argument, not the wrapper, because a VFS may reach its own
    // data through that pointer.
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int xSleep(sqlite3_vfs*, int micros) {
    return g_real->xSleep(g_real, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

constexpr const char* kVfsName = "dabble-faults";

sqlite3_vfs* makeVfs() {
    // Null asks for the default VFS. It has to be found first, since the sizes below are taken
    // from it.
    g_real = sqlite3_vfs_find(nullptr);
    // SQLite keeps the registered pointer rather than a copy, so the structure must outlive the
    // connections that use it.
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for an open file: the wrapper in front and the real file
    // object right behind it, where real() looks.
    vfs.szOsFile = int(sizeof(FaultyFile)) + g_real->szOsFile;
    vfs.mxPathname = g_real->mxPathname;
    vfs.zName = kVfsName;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // 0 leaves the default VFS as it was, so only databases opened by this name go through the
    // plan.
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

}  // namespace

const char* faultyVfs(std::shared_ptr<FaultPlan> plan) {
    // The static registers the VFS once, while the plan below is replaced on every call.
    static sqlite3_vfs* vfs = makeVfs();
    g_plan = std::move(plan);
    return vfs->zName;
}

}  // namespace dabble::test
