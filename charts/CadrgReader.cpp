// CADRG frame decoding: the NITF file header and first image subheader, the look-up tables, the
// mask block of masked frames, the codebook and the subframes, each read at a checked position.
#include "CadrgReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <optional>
#include <vector>

#include "ChartFiles.h"

namespace orv {

namespace {

// Collects candidate files by walking a folder tree, and decodes a single file into a square
// bitmap. The walk picks files by name alone, so whether one is a frame is settled only when it is
// drawn. Drawing goes from the file header to the image subheader, where the corners can end the
// work early, then to the colour tables, mask, codebook and subframes. Positions are computed from
// fields read earlier, which fixes the order of the steps. Reads go through a wrapper that yields
// nothing when the bytes are not there, and that becomes a result code.
constexpr int kMaxFolderDepth = 64;
// Four planes of 16384 bytes, one per pixel row of a kernel; a plane holds 4 bytes for each of the
// 4096 possible codes.
constexpr qint64 kCodebookBytes = 65536;
// 64 rows of 32 groups of 3 bytes, each group giving two kernels side by side.
constexpr qint64 kSubframeBytes = 6144;

// A file read only at positions it holds.
class FrameFile {
public:
    explicit FrameFile(const QString& path) : file_(path) {
        if (QFileInfo(path).isFile() && file_.open(QIODevice::ReadOnly)) size_ = file_.size();
    }
    bool isOpen() const { return file_.isOpen(); }
    qint64 size() const { return size_; }
    // Exactly `n` bytes at `at`, or nothing.
    std::optional<QByteArray> read(qint64 at, qint64 n) {
        // Comparing n with size_ - at, instead of adding at + n, keeps a huge length taken from a
        // header from overflowing.
        if (at < 0 || n < 0 || at > size_ || n > size_ - at || !file_.seek(at)) return std::nullopt;
        QByteArray b = file_.read(n);
        if (b.size() != n) return std::nullopt;
        return b;
    }
    // A fixed-width unsigned decimal field: "000388" gives 388. A blank or a sign makes the whole
    // field unreadable. The widest field read here has ten digits, which 64 bits hold.
    std::optional<int64_t> digits(qint64 at, int n) {
        const auto b = read(at, n);
        if (!b) return std::nullopt;
        int64_t v = 0;
        for (char c : *b) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    // A big-endian unsigned number of `n` bytes.
    std::optional<uint32_t> bigEndian(qint64 at, int n) {
        const auto b = read(at, n);
        if (!b) return std::nullopt;
        uint32_t v = 0;
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise set all
        // the higher bits. Four bytes is the most the result can hold.
        for (char c : *b) v = (v << 8) | uint8_t(c);
        return v;
    }

private:
    QFile file_;
    qint64 size_ = 0;
};

// The caller makes sure that t holds from + n characters. On failure `out` is left with the digits
// read so far.
bool Digits(const QByteArray& t, int from, int n, int& out) {
    out = 0;
    for (int k = from; k < from + n; ++k) {
        if (t[k] < '0' || t[k] > '9') return false;
        out = out * 10 + (t[k] - '0');
    }
    return true;
}

// One corner "ddmmssXdddmmssY".
bool Corner(const QByteArray& t, float& lat, float& lon) {
    int dd, mm, ss, ddd, lm, ls;
    if (!Digits(t, 0, 2, dd) || !Digits(t, 2, 2, mm) || !Digits(t, 4, 2, ss) || !Digits(t, 7, 3, ddd) ||
        !Digits(t, 10, 2, lm) || !Digits(t, 12, 2, ls))
        return false;
    const char ns = t[6], ew = t[14];
    if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
    // For example 384530N is 38 + (45 + 30 / 60) / 60, about 38.7583 degrees.
    const double la = dd + (mm + ss / 60.0) / 60.0, lo = ddd + (lm + ls / 60.0) / 60.0;
    if (la > 90 || lo > 180) return false;
    lat = float(ns == 'S' ? -la : la);
    lon = float(ew == 'W' ? -lo : lo);
    return true;
}

// The bounds stay at their inverted defaults, even when the corners had already been read.
CadrgFrame Fail(CadrgResult r, const QString& problem) {
    CadrgFrame f;
    f.result = r;
    f.problem = problem;
    return f;
}

}  // namespace

static void FindCadrgFramesAt(const QString& folder, QStringList& list, const std::function<bool()>& keepGoing,
                       int depth) {
    // The starting folder has depth 0, so folders down to depth 64 are listed and deeper ones are
    // silently left out. On a stop, the list keeps what was gathered so far.
    if (depth > kMaxFolderDepth || (keepGoing && !keepGoing())) return;
    const QDir dir(folder);
    const auto entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // Set aside until the loop ends, so that this folder's own files reach the list before
    // anything deeper.
    QStringList subFolders;
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        // A link to a folder could lead back to a parent and repeat the walk; links to files still
        // pass.
        if (fi.isSymLink() && fi.isDir()) continue;
        if (fi.isFile()) {
            // "ab.ext" has its dot fourth from the end and is taken; ".ext" alone is too short.
            if (name.size() > 4 && name[name.size() - 4] == QLatin1Char('.')) list << WithSlash(folder) + name;
        } else if (fi.isDir() && !name.startsWith(QLatin1Char('.'))) {
            subFolders << WithSlash(folder) + name;
        }
    }
    for (const QString& sub : subFolders) {
        // Asked again on entry to the sub-folder, so `keepGoing` runs twice for each one.
        if (keepGoing && !keepGoing()) return;
        FindCadrgFramesAt(sub, list, keepGoing, depth + 1);
    }
}

void FindCadrgFrames(const QString& folder, QStringList& list, const std::function<bool()>& keepGoing) {
    FindCadrgFramesAt(folder, list, keepGoing, 0);
}

CadrgFrame DrawCadrgFrame(const QString& path, float south, float west, float north, float east, QImage& box,
                          const std::function<bool()>& keepGoing) {
    if (path.isEmpty()) return Fail(CadrgResult::NotAFrame, {});
    if (keepGoing && !keepGoing()) return Fail(CadrgResult::Stopped, {});
    FrameFile f(path);
    if (!f.isOpen()) return Fail(CadrgResult::NotAFrame, {});
    const auto magic = f.read(0, 4);
    if (!magic || (*magic != "NITF" && *magic != "NSIF")) return Fail(CadrgResult::NotAFrame, {});

    const auto HL = f.digits(354, 6), NUMI = f.digits(360, 3);
    if (!HL || !NUMI) return Fail(CadrgResult::Damaged, QStringLiteral("damaged file header"));
    // Tested before the two lengths are read, because without an image the bytes after the count
    // belong to other fields.
    if (*NUMI <= 0) return Fail(CadrgResult::NotAFrame, {});
    const auto LISH = f.digits(363, 6), LI = f.digits(369, 10);
    if (!LISH || !LI) return Fail(CadrgResult::Damaged, QStringLiteral("damaged file header"));

    const qint64 h = *HL;
    const auto icords = f.read(h + 371, 1);
    const auto igeolo = f.read(h + 372, 60);
    if (!icords || !igeolo) return Fail(CadrgResult::Damaged, QStringLiteral("image subheader cut short"));
    if (*icords != "G") return Fail(CadrgResult::Unsupported, QStringLiteral("corners not in degrees"));
    const QByteArray corners = igeolo->trimmed();
    // A blank at either end shortens the trimmed text, and the fixed 15-character slices below
    // would no longer fit.
    if (corners.size() != 60) return Fail(CadrgResult::Damaged, QStringLiteral("damaged corners"));
    CadrgFrame out;
    for (int k = 0; k < 4; ++k) {
        float lat, lon;
        if (!Corner(corners.mid(15 * k, 15), lat, lon)) return Fail(CadrgResult::Damaged, QStringLiteral("damaged corners"));
        out.bounds.South = std::min(out.bounds.South, lat);
        out.bounds.North = std::max(out.bounds.North, lat);
        out.bounds.West = std::min(out.bounds.West, lon);
        out.bounds.East = std::max(out.bounds.East, lon);
    }
    const CadrgFrameBounds& b = out.bounds;
    // Touching edges do not count as overlap. The negated form also sends an area with a NaN limit
    // to Outside.
    if (!(b.South < north && b.North > south && b.West < east && b.East > west)) {
        out.result = CadrgResult::Outside;
        return out;
    }

    const auto nicom = f.digits(h + 432, 1);
    if (!nicom) return Fail(CadrgResult::Damaged, QStringLiteral("image subheader cut short"));
    // Comment records of 80 bytes push the following fields back: with two of them q is h + 593.
    const qint64 q = h + 433 + 80 * *nicom;
    const auto ic = f.read(q, 2);
    const auto nluts = f.digits(q + 19, 1), nelut = f.digits(q + 20, 5);
    if (!ic || !nluts || !nelut) return Fail(CadrgResult::Damaged, QStringLiteral("image subheader cut short"));
    if ((*ic != "C4" && *ic != "M4") || *nluts != 3)
        return Fail(CadrgResult::Unsupported, QStringLiteral("compression %1 with %2 look-up tables")
                                                  .arg(QString::fromLatin1(*ic))
                                                  .arg(*nluts));
    const qint64 E = *nelut;
    // The tables lie one after another, E bytes each. With E = 216, entry v has its red at v,
    // green at 216 + v and blue at 432 + v.
    const auto luts = f.read(q + 25, 3 * E);
    if (!luts) return Fail(CadrgResult::Damaged, QStringLiteral("look-up tables cut short"));
    // Kernel values are bytes: only the first 256 entries of a table can ever be used.
    std::array<QRgb, 256> colour{};
    for (qint64 v = 0; v < std::min<qint64>(E, 256); ++v)
        colour[size_t(v)] = qRgb(uchar((*luts)[v]), uchar((*luts)[E + v]), uchar((*luts)[2 * E + v]));

    const qint64 S = h + *LISH;
    const qint64 dataEnd = S + *LI;
    const auto first = f.bigEndian(S, 4);
    if (!first) return Fail(CadrgResult::Damaged, QStringLiteral("image data cut short"));
    // The low 16 bits give the distance from the start of the image data to the codebook.
    qint64 u = *first & 0xFFFF;
    if (u == 64) u = 77;
    std::array<bool, 36> present;
    present.fill(true);
    if (ic->at(0) == 'M') {
        const auto mask = f.read(S + 4, 151);
        if (!mask) return Fail(CadrgResult::Damaged, QStringLiteral("mask cut short"));
        // The 151 bytes are 7 leading ones and 36 entries of 4. Only the first byte of an entry is
        // tested, and 0xFF there marks a subframe that is not stored.
        for (int k = 0; k < 36; ++k) present[size_t(k)] = uchar(mask->at(7 + 4 * k)) != 0xFF;
    }
    const auto codebook = f.read(S + u, kCodebookBytes);
    if (!codebook) return Fail(CadrgResult::Damaged, QStringLiteral("codebook cut short"));
    const auto* cb = reinterpret_cast<const uchar*>(codebook->constData());

    // The caller's bitmap is untouched until here, so earlier returns leave it as it was.
    box = QImage(kCadrgFrameSide, kCadrgFrameSide, QImage::Format_RGB32);
    box.fill(0xFFFFFFFFu);
    qint64 pos = S + u + kCodebookBytes;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // A skipped subframe stays white and does not move pos, since absent ones take no room
            // in the file. Data that ends on a subframe boundary still counts as Painted.
            if (!present[size_t(6 * i + j)] || pos >= dataEnd) continue;
            const auto sub = f.read(pos, kSubframeBytes);
            if (!sub) return Fail(CadrgResult::Damaged, QStringLiteral("subframe cut short"));
            pos += kSubframeBytes;
            const auto* s = reinterpret_cast<const uchar*>(sub->constData());
            for (int L = 0; L < 64; ++L)
                for (int g = 0; g < 32; ++g) {
                    const uchar* grp = s + 3 * (32 * L + g);
                    // Three bytes hold two 12-bit codes: 0x12 0x34 0x56 gives 0x123 and 0x456.
                    const int codes[2] = {grp[0] * 16 + (grp[1] >> 4), (grp[1] & 15) * 256 + grp[2]};
                    for (int half = 0; half < 2; ++half)
                        for (int kq = 0; kq < 4; ++kq) {
                            auto* line = reinterpret_cast<QRgb*>(box.scanLine(256 * i + 4 * L + kq));
                            for (int p = 0; p < 4; ++p) {
                                // The largest index is 16384 * 3 + 4 * 4095 + 3 = 65535, the last
                                // codebook byte, so no range check is needed.
                                const int v = cb[16384 * kq + 4 * codes[half] + p];
                                // A kernel value past the end of the tables leaves the pixel
                                // white.
                                if (v < E) line[256 * j + 8 * g + 4 * half + p] = colour[size_t(v)];
                            }
                        }
                }
            // Stopping here, or failing on a later subframe, leaves `box` partly painted; only
            // Painted means it may be used as a whole.
            if (keepGoing && !keepGoing()) return Fail(CadrgResult::Stopped, {});
        }
    out.result = CadrgResult::Painted;
    return out;
}

}  // namespace orv
