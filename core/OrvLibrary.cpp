// Run-time binding of orvesa32 through QLibrary.
#include "OrvLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <memory>
#include <mutex>

namespace orv::lib32 {
namespace {
// Each wrapper near the end of the code asks Bind for its export and calls it, or returns a
// failure value when Bind gives null. Bind resolves the address on first use, calling Load, which
// opens the library on demand. The library, path and error text live in one shared State, touched
// only under Lock. A generation number ties each bound address to one load: Unload raises it, and
// Bind then discards the address it held. Before starting workers, BindForThreads binds a fixed
// set of exports, so that those calls skip the lock.
struct State {
    std::unique_ptr<QLibrary> library;
    // Empty selects DefaultPath().
    QString path;
    // Text of the last failure; a later success does not clear it.
    QString error;
    int generation = 0;  // bumped by Unload, so bound pointers re-bind
};
State& S() {
    static State s;
    return s;
}

// Workers of the all-core loops bind and load from several threads at once: loading, unloading and
// binding happen under one lock; a function already bound is read without it.
std::recursive_mutex& Lock() {
    // Recursive because Bind, SetLibraryPath and BindForThreads hold it while calling functions
    // that take it again.
    static std::recursive_mutex m;
    return m;
}
// Copy of State::generation that Bind can compare without holding the lock.
std::atomic<int>& Generation() {
    static std::atomic<int> g{0};
    return g;
}
// Set while the library is loaded: the model runs of the workers ask for it every time, and must
// not queue on the lock for an answer that does not change while they run.
std::atomic<bool>& Loaded() {
    static std::atomic<bool> loaded{false};
    return loaded;
}

QString DefaultPath() {
    // The library sits beside the program; fall back to the loader's own search.
    if (QCoreApplication::instance()) {
        // applicationDirPath needs the application object, hence the test above.
        QString beside = QCoreApplication::applicationDirPath() + "/liborvesa32.so";
        if (QFileInfo::exists(beside)) return beside;
    }
    // A bare name: QLibrary adds the platform's prefix and suffix itself.
    return QStringLiteral("orvesa32");
}

// Binds `name` once per load; null when it cannot be bound.
template <typename Fn>
Fn Bind(const char* name) {
    // These statics belong to the type Fn, not to `name`. Two exports with the same signature
    // would share one slot, and the second could receive the first one's address, so each export
    // bound here needs a signature of its own.
    static std::atomic<Fn> fn{nullptr};
    // Generations start at 0, so -1 makes the first call take the slow path.
    static std::atomic<int> boundGeneration{-1};
    if (boundGeneration.load() == Generation().load()) {
        if (Fn f = fn.load()) return f;
    }
    std::lock_guard lock(Lock());
    if (boundGeneration.load() != S().generation) {
        // Cleared before the new generation is stored; in the other order a reader without the
        // lock could match the generation and still get the old address.
        fn.store(nullptr);
        boundGeneration.store(S().generation);
    }
    // A failure is not remembered: while the slot is null, each call takes the lock and tries
    // again.
    if (!fn.load() && Load()) {
        // The name must match the exported symbol exactly, which requires C linkage.
        const auto f = reinterpret_cast<Fn>(S().library->resolve(name));
        if (!f) S().error = S().library->errorString();
        fn.store(f);
    }
    return fn.load();
}
}  // namespace

void SetLibraryPath(const QString& path) {
    std::lock_guard lock(Lock());
    Unload();
    S().path = path;
}

void Unload() {
    std::lock_guard lock(Lock());
    // Cleared first, so that a Load starting from here on waits for the lock instead of answering
    // true.
    Loaded().store(false);
    // Destroying a QLibrary does not unload it, so this has to be explicit.
    if (S().library) S().library->unload();
    S().library.reset();
    ++S().generation;
    Generation().store(S().generation);
}

bool Load() {
    if (Loaded().load(std::memory_order_acquire)) return true;
    std::lock_guard lock(Lock());
    // Another thread may have finished loading while this one waited for the lock.
    if (S().library && S().library->isLoaded()) {
        Loaded().store(true, std::memory_order_release);
        return true;
    }
    S().library = std::make_unique<QLibrary>(S().path.isEmpty() ? DefaultPath() : S().path);
    if (!S().library->load()) {
        S().error = S().library->errorString();
        // The error text is taken before the object goes. With no library kept, the next call
        // starts afresh.
        S().library.reset();
        return false;
    }
    Loaded().store(true, std::memory_order_release);
    return true;
}

QString LastError() {
    std::lock_guard lock(Lock());
    return S().error;
}

// Only LR decides the result once the library has loaded; another export that fails to bind leaves
// its wrapper returning its failure value.
bool BindForThreads() {
    std::lock_guard lock(Lock());
    if (!Load()) return false;
    Bind<decltype(&::callback)>("callback");
    Bind<decltype(&::fastdraw)>("fastdraw");
    Bind<decltype(&::translate)>("translate");
    Bind<decltype(&::getdted)>("getdted");
    Bind<decltype(&::gettopo30)>("gettopo30");
    Bind<decltype(&::getmapstat)>("getmapstat");
    return Bind<decltype(&::LR)>("LR") != nullptr;
}

// Start-up compares this result with OrvInterfaceVersion to learn whether the library is usable.
int32_t callback(OrvProgressHook fn) {
    auto f = Bind<decltype(&::callback)>("callback");
    return f ? f(fn) : -1;
}
int32_t fastdraw(OrvMapRecord* record, const OrvGrid* grid, OrvSurface* hdc, int16_t x0, int16_t y0, int16_t x1,
                 int16_t y1, const int16_t* thresholds, const int16_t* red, const int16_t* green,
                 const int16_t* blue, int16_t interpolate, float contourStep) {
    // The type comes from the declaration in orvesa32.h and the address from the string. The
    // compiler checks the call against the type, but not that the string names the same export.
    auto f = Bind<decltype(&::fastdraw)>("fastdraw");
    return f ? f(record, grid, hdc, x0, y0, x1, y1, thresholds, red, green, blue, interpolate, contourStep) : 0;
}
// The pointer does not follow the generation: after Unload it must be fetched again.
FastdrawExport fastdrawExport() {
    return Bind<decltype(&::fastdraw)>("fastdraw");
}
int32_t translate(intptr_t hpal) {
    auto f = Bind<decltype(&::translate)>("translate");
    return f ? f(hpal) : 0;
}
int32_t getdted(OrvGrid* grid, const char* fileName, int32_t altLayout, int32_t x0, int32_t y0, float stepX,
                float stepY) {
    auto f = Bind<decltype(&::getdted)>("getdted");
    return f ? f(grid, fileName, altLayout, x0, y0, stepX, stepY) : 0;
}
int32_t gettopo30(OrvGrid* grid, const char* fileName, double x0, double y0, double stepX, double stepY,
                  uint8_t antarctic) {
    auto f = Bind<decltype(&::gettopo30)>("gettopo30");
    return f ? f(grid, fileName, x0, y0, stepX, stepY, antarctic) : 0;
}
int32_t getmapstat(OrvMapRecord* record, const OrvGrid* grid, int16_t noData) {
    auto f = Bind<decltype(&::getmapstat)>("getmapstat");
    return f ? f(record, grid, noData) : 0;
}
// Not bound by BindForThreads, so the first call takes the lock and may load the library.
int32_t getadrg(const char* fileName, OrvSurface* hdc, int16_t tile, int16_t x, int16_t y, float rowStep,
                float colStep) {
    auto f = Bind<decltype(&::getadrg)>("getadrg");
    return f ? f(fileName, hdc, tile, x, y, rowStep, colStep) : 0;
}
// Once bound, a call costs a few atomic reads and no lock, until the next Unload.
int32_t LR(double* profile, double* pathLoss, PropagationParams* params) {
    auto f = Bind<decltype(&::LR)>("LR");
    return f ? f(profile, pathLoss, params) : 0;
}
int32_t mergemultiply(OrvSurface* hdcDst, int32_t x0, int32_t y0, int32_t width, int32_t height,
                      const OrvSurface* hdcSrc, float tlx, float tly, float trx, float trY, float brx, float bry,
                      float blx, float bly, int32_t mode, float contrast, float brightness) {
    auto f = Bind<decltype(&::mergemultiply)>("mergemultiply");
    return f ? f(hdcDst, x0, y0, width, height, hdcSrc, tlx, tly, trx, trY, brx, bry, blx, bly, mode, contrast,
                 brightness)
             : 0;
}
int32_t drawpic3D(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, int32_t width, int32_t height,
                  float sizeKm, float fov, float step, float obsX, float obsY, float obsZ, float tgtX, float tgtY,
                  float tgtZ, uint32_t sky, uint32_t far, uint32_t mask) {
    auto f = Bind<decltype(&::drawpic3D)>("drawpic3D");
    return f ? f(grid, hdcSrc, hdcDst, width, height, sizeKm, fov, step, obsX, obsY, obsZ, tgtX, tgtY, tgtZ, sky,
                 far, mask)
             : 0;
}
int32_t top3d(const OrvGrid* grid, const OrvSurface* hdcSrc, OrvSurface* hdcDst, float scale, float base) {
    auto f = Bind<decltype(&::top3d)>("top3d");
    return f ? f(grid, hdcSrc, hdcDst, scale, base) : 0;
}

}  // namespace orv::lib32
