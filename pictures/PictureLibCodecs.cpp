// PNG, JPEG and TIFF through their reference libraries, read from the device as a stream and decoded
// row by row (or band by band) straight into the kept picture.
//
// The libraries report errors by a long jump back to the function that set it up; those functions
// hold no objects that need destroying, so the jump leaves nothing behind.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared before it)
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "PictureCodecs.h"

namespace orv::picreader {

namespace {

uchar* Row(QImage& out, int y) {
    return out.bits() + qsizetype(y) * out.bytesPerLine();
}

// ---------------------------------------------------------------------------------------------------
// PNG

struct PngContext {
    QIODevice* in = nullptr;
    char message[200] = {};
};

void PngRead(png_structp png, png_bytep data, size_t n) {
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    if (c->in->read(reinterpret_cast<char*>(data), qint64(n)) != qint64(n)) png_error(png, "the file ends early");
}

void PngError(png_structp png, png_const_charp message) {
    auto* c = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(c->message, sizeof c->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Reads the headers and sets the transforms that give 8-bit B, G, R, X rows: the colours as stored,
// alpha and transparency left out (the program keeps opaque pictures).
bool PngStart(png_structp png, png_infop info, int* passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// One pass over every row (an interlaced picture takes seven; each adds its pixels to the rows).
// Returns false on a decoding error; *stopped when Stop came.
bool PngPass(png_structp png, QImage* out, int pass, int passes, Progress* progress, bool* stopped) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int h = out->height();
    for (int y = 0; y < h; ++y) {
        png_read_row(png, Row(*out, y), nullptr);
        if ((y & 63) == 63 && !progress->step((qint64(pass) * h + y) * 1000 / (qint64(passes) * h))) {
            *stopped = true;
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// JPEG

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool stopped = false;
};

void JpegErrorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    longjmp(e->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

struct JpegSource {
    jpeg_source_mgr pub;
    QIODevice* in = nullptr;
    JOCTET buffer[1 << 16];
};

void JpegInitSource(j_decompress_ptr) {}

boolean JpegFill(j_decompress_ptr c) {
    auto* s = reinterpret_cast<JpegSource*>(c->src);
    const qint64 n = s->in->read(reinterpret_cast<char*>(s->buffer), qint64(sizeof s->buffer));
    if (n <= 0) {
        // The file ends early: an end-of-image marker ends the picture where it stopped.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        s->pub.bytes_in_buffer = 2;
    } else {
        s->pub.bytes_in_buffer = size_t(n);
    }
    s->pub.next_input_byte = s->buffer;
    return TRUE;
}

void JpegSkip(j_decompress_ptr c, long count) {
    auto* s = reinterpret_cast<JpegSource*>(c->src);
    if (count <= 0) return;
    while (count > long(s->pub.bytes_in_buffer)) {
        count -= long(s->pub.bytes_in_buffer);
        JpegFill(c);
    }
    s->pub.next_input_byte += count;
    s->pub.bytes_in_buffer -= size_t(count);
}

void JpegTerm(j_decompress_ptr) {}

struct JpegProgressMgr {
    jpeg_progress_mgr pub;
    Progress* progress = nullptr;
    JpegError* error = nullptr;
};

// The scans of a picture with several are read while the decode starts: their progress is the
// first half of the bar, and Stop is honoured there too.
void JpegMonitor(j_common_ptr c) {
    auto* p = reinterpret_cast<JpegProgressMgr*>(c->progress);
    const long limit = std::max(1L, p->pub.pass_limit) * std::max(1, p->pub.total_passes);
    const long done = p->pub.pass_counter + std::max(1L, p->pub.pass_limit) * p->pub.completed_passes;
    if (!p->progress->step(qint64(500) * done / limit)) {
        p->error->stopped = true;
        longjmp(p->error->jump, 2);
    }
}

void JpegSetup(jpeg_decompress_struct* c, JpegError* e, JpegSource* s, QIODevice* in) {
    c->err = jpeg_std_error(&e->pub);
    e->pub.error_exit = JpegErrorExit;
    e->pub.output_message = JpegOutputMessage;
    jpeg_create_decompress(c);
    s->in = in;
    s->pub.init_source = JpegInitSource;
    s->pub.fill_input_buffer = JpegFill;
    s->pub.skip_input_data = JpegSkip;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = JpegTerm;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    c->src = &s->pub;
}

bool JpegHeader(jpeg_decompress_struct* c, JpegError* e) {
    if (setjmp(e->jump)) return false;
    return jpeg_read_header(c, TRUE) == JPEG_HEADER_OK;
}

// Memory the decode takes beside the kept picture: with several scans (progressive, or components
// in separate scans) every coefficient of the picture is kept until the last scan; always a few
// rows of samples.
qint64 JpegWorkBytes(const jpeg_decompress_struct& c) {
    int hmax = 1, vmax = 1;
    for (int k = 0; k < c.num_components; ++k) {
        hmax = std::max(hmax, c.comp_info[k].h_samp_factor);
        vmax = std::max(vmax, c.comp_info[k].v_samp_factor);
    }
    const qint64 w = c.image_width, h = c.image_height;
    qint64 bytes = Mul(Mul(w, 8 * vmax), qint64(c.num_components) * 4);
    const bool severalScans = c.progressive_mode || c.comps_in_scan < c.num_components;
    if (severalScans) {
        for (int k = 0; k < c.num_components; ++k) {
            const qint64 hs = c.comp_info[k].h_samp_factor, vs = c.comp_info[k].v_samp_factor;
            const qint64 cw = (w * hs + hmax - 1) / hmax, ch = (h * vs + vmax - 1) / vmax;
            qint64 bw = (cw + 7) / 8, bh = (ch + 7) / 8;
            bw = (bw + hs - 1) / hs * hs;
            bh = (bh + vs - 1) / vs * vs;
            bytes = Add(bytes, Mul(Mul(bw, bh), qint64(sizeof(JBLOCK))));
        }
    }
    return bytes;
}

bool JpegStart(jpeg_decompress_struct* c, JpegError* e) {
    if (setjmp(e->jump)) return false;
    return jpeg_start_decompress(c) == TRUE;
}

// C, M, Y, K samples (Adobe's inverted form when `inverted`) turned into B, G, R, X in place.
void CmykRow(uchar* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        uchar* p = row + 4 * x;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = uchar(y * k / 255);
        p[1] = uchar(m * k / 255);
        p[2] = uchar(c * k / 255);
        p[3] = 0xFF;
    }
}

bool JpegRows(jpeg_decompress_struct* c, JpegError* e, QImage* out, bool cmyk, Progress* progress, bool* stopped) {
    if (setjmp(e->jump)) return false;
    const int h = out->height();
    while (c->output_scanline < c->output_height) {
        const int y = int(c->output_scanline);
        JSAMPROW row = Row(*out, y);
        if (jpeg_read_scanlines(c, &row, 1) != 1) break;
        if (cmyk) CmykRow(row, out->width(), c->saw_Adobe_marker);
        if ((y & 63) == 63 && !progress->step(500 + qint64(500) * y / std::max(1, h))) {
            *stopped = true;
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// TIFF

struct TiffContext {
    QIODevice* in = nullptr;
    char message[300] = {};
};

tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n) {
    auto* c = static_cast<TiffContext*>(h);
    return tmsize_t(c->in->read(static_cast<char*>(buf), qint64(n)));
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
    auto* c = static_cast<TiffContext*>(h);
    qint64 base = 0;
    if (whence == SEEK_CUR) base = c->in->pos();
    else if (whence == SEEK_END) base = c->in->size();
    const qint64 to = base + qint64(off);
    if (to < 0 || !c->in->seek(to)) return toff_t(-1);
    return toff_t(to);
}

int TiffClose(thandle_t) {
    return 0;
}

toff_t TiffSize(thandle_t h) {
    return toff_t(static_cast<TiffContext*>(h)->in->size());
}

int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffErrorHandler(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* c = static_cast<TiffContext*>(user);
    if (!c->message[0]) std::vsnprintf(c->message, sizeof c->message, fmt, ap);
    return 1;
}

int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// An open TIFF file, closed when it goes; every allocation of the library is held to the budget.
class TiffFile {
public:
    TiffFile(QIODevice& in) {
        ctx_.in = &in;
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options) return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kPictureDecodeBudget));
        TIFFOpenOptionsSetErrorHandlerExtR(options, TiffErrorHandler, &ctx_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarningHandler, &ctx_);
        tif_ = TIFFClientOpenExt("picture", "rm", &ctx_, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                 TiffUnmap, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffFile() {
        if (tif_) TIFFClose(tif_);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;
    TIFF* get() const { return tif_; }
    QString message() const { return QString::fromLocal8Bit(ctx_.message); }

private:
    TiffContext ctx_;
    TIFF* tif_ = nullptr;
};

// The rows a band of the decode covers: whole strips or whole rows of tiles, each read once.
uint32_t TiffUnitRows(TIFF* tif, uint32_t height) {
    uint32_t rows = 0;
    if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    if (rows == 0 || rows > height) rows = height;
    return std::max<uint32_t>(rows, 1);
}

// Memory the decode takes beside the kept picture: the largest strip or tile, for every plane.
qint64 TiffWorkBytes(TIFF* tif, uint32_t width, uint32_t height) {
    uint16_t spp = 1, bps = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const qint64 rows = TiffUnitRows(tif, height);
    qint64 cols = width;
    uint64_t unit = 0;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        cols = std::max<uint32_t>(tw, 1);
        unit = TIFFTileSize64(tif);
    } else {
        unit = TIFFStripSize64(tif);
    }
    const qint64 planes = planar == PLANARCONFIG_SEPARATE ? std::min<qint64>(spp, 4) : 1;
    // A JPEG-compressed picture decodes to 8-bit samples, at least 3 of them.
    const qint64 raw = Mul(Mul(rows, cols), std::max<qint64>(qint64(spp) * ((bps + 7) / 8), 3));
    return std::max(Mul(qint64(std::min<uint64_t>(unit, uint64_t(INT64_MAX / 8))), planes), raw);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool ProbePng(QIODevice& in, PictureInfo& info) {
    uchar head[33];
    if (in.read(reinterpret_cast<char*>(head), 8) != 8 || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    info.format = QStringLiteral("PNG");
    if (in.read(reinterpret_cast<char*>(head + 8), 25) != 25 || Be32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        info.refusal = QStringLiteral("its header is damaged");
        return true;
    }
    const qint64 w = Be32(head + 16), h = Be32(head + 20);
    const int depth = head[24], type = head[25];
    const bool valid = (type == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                       ((type == 2 || type == 4 || type == 6) && (depth == 8 || depth == 16)) ||
                       (type == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8));
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || !valid) {
        info.refusal = QStringLiteral("its header is damaged");
        return true;
    }
    info.width = w;
    info.height = h;
    // libpng's two row buffers, at up to 8 bytes a pixel after its transforms.
    info.decodeBytes = Add(Add(Mul(Mul(w, h), 4), Mul(w, 16)), kDecoderOverhead);
    return true;
}

Outcome DecodePng(QIODevice& in, QImage& out, Progress& progress) {
    PngContext ctx;
    ctx.in = &in;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngError, PngWarning);
    if (!png) return Outcome::Fault(QStringLiteral("not enough memory"));
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Outcome::Fault(QStringLiteral("not enough memory"));
    }
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_read_fn(png, &ctx, PngRead);
    int passes = 1;
    bool stopped = false;
    bool ok = PngStart(png, info, &passes);
    if (ok && (png_get_image_width(png, info) != png_uint_32(out.width()) ||
               png_get_image_height(png, info) != png_uint_32(out.height()) ||
               png_get_rowbytes(png, info) != size_t(out.width()) * 4)) {
        std::snprintf(ctx.message, sizeof ctx.message, "its layout is not supported");
        ok = false;
    }
    for (int pass = 0; ok && !stopped && pass < passes; ++pass) ok = PngPass(png, &out, pass, passes, &progress, &stopped);
    png_destroy_read_struct(&png, &info, nullptr);
    if (stopped) return Outcome::Stopped();
    if (!ok) return Outcome::Fault(QString::fromLatin1(ctx.message));
    return Outcome::Done();
}

bool ProbeJpeg(QIODevice& in, PictureInfo& info) {
    uchar head[3];
    if (in.read(reinterpret_cast<char*>(head), 3) != 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return false;
    in.seek(0);
    info.format = QStringLiteral("JPEG");
    jpeg_decompress_struct c;
    JpegError e;
    JpegSource* s = new JpegSource;
    JpegSetup(&c, &e, s, &in);
    if (!JpegHeader(&c, &e)) {
        info.refusal = QStringLiteral("its header is damaged (%1)").arg(QString::fromLatin1(e.message));
    } else if (c.num_components != 1 && c.num_components != 3 && c.num_components != 4) {
        info.refusal = QStringLiteral("it has %1 colour components").arg(c.num_components);
    } else {
        info.width = c.image_width;
        info.height = c.image_height;
        info.decodeBytes = Add(Add(Mul(Mul(info.width, info.height), 4), JpegWorkBytes(c)), kDecoderOverhead);
    }
    jpeg_destroy_decompress(&c);
    delete s;
    return true;
}

Outcome DecodeJpeg(QIODevice& in, QImage& out, Progress& progress, qint64 memoryLeft) {
    jpeg_decompress_struct c;
    JpegError e;
    JpegSource* s = new JpegSource;
    JpegSetup(&c, &e, s, &in);
    JpegProgressMgr monitor;
    monitor.pub.progress_monitor = JpegMonitor;
    monitor.progress = &progress;
    monitor.error = &e;
    bool ok = JpegHeader(&c, &e);
    bool cmyk = false;
    if (ok) {
        cmyk = c.num_components == 4;
        c.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
        c.dct_method = JDCT_ISLOW;
        c.progress = &monitor.pub;
        // The library's own allocations are held to what the budget leaves: a picture whose
        // coefficients would pass it fails here rather than taking the memory.
        c.mem->max_memory_to_use = long(std::max<qint64>(memoryLeft, 1 << 20));
        ok = JpegStart(&c, &e);
    }
    if (ok && (c.output_width != JDIMENSION(out.width()) || c.output_height != JDIMENSION(out.height()) ||
               c.output_components != 4)) {
        std::snprintf(e.message, sizeof e.message, "its layout is not supported");
        ok = false;
    }
    bool stopped = e.stopped;
    if (ok) ok = JpegRows(&c, &e, &out, cmyk, &progress, &stopped);
    stopped = stopped || e.stopped;
    jpeg_destroy_decompress(&c);
    delete s;
    if (stopped) return Outcome::Stopped();
    if (!ok) return Outcome::Fault(QString::fromLatin1(e.message));
    return Outcome::Done();
}

bool ProbeTiff(QIODevice& in, PictureInfo& info) {
    uchar head[4];
    if (in.read(reinterpret_cast<char*>(head), 4) != 4) return false;
    const bool ii = head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
    const bool mm = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    if (!ii && !mm) return false;
    const bool big = (ii ? head[2] : head[3]) == 43;
    info.format = big ? QStringLiteral("BigTIFF") : QStringLiteral("TIFF");
    in.seek(0);
    TiffFile file(in);
    TIFF* tif = file.get();
    if (!tif) {
        info.refusal = QStringLiteral("its header is damaged (%1)").arg(file.message());
        return true;
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (w == 0 || h == 0) {
        info.refusal = QStringLiteral("it has no picture size");
        return true;
    }
    info.width = w;
    info.height = h;
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif, why)) {
        info.refusal = QStringLiteral("its kind of pixels is not supported (%1)").arg(QString::fromLatin1(why));
        return true;
    }
    info.decodeBytes = Add(Add(Mul(Mul(info.width, info.height), 4), TiffWorkBytes(tif, w, h)), kDecoderOverhead);
    return true;
}

Outcome DecodeTiff(QIODevice& in, QImage& out, Progress& progress) {
    TiffFile file(in);
    TIFF* tif = file.get();
    if (!tif) return Outcome::Fault(file.message());
    // Alpha is left out and the colours kept as stored: the library is told the alpha is
    // associated, so that it does not multiply the colours by it.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra &&
        extra[0] == EXTRASAMPLE_UNASSALPHA) {
        std::vector<uint16_t> kinds(extra, extra + extraCount);
        kinds[0] = EXTRASAMPLE_ASSOCALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, extraCount, kinds.data());
    }
    char why[1024] = {};
    TIFFRGBAImage img;
    if (!TIFFRGBAImageBegin(&img, tif, 0, why)) return Outcome::Fault(QString::fromLatin1(why));
    const uint32_t w = img.width, h = img.height;
    if (w != uint32_t(out.width()) || h != uint32_t(out.height())) {
        TIFFRGBAImageEnd(&img);
        return Outcome::Fault(QStringLiteral("its layout is not supported"));
    }
    img.req_orientation = ORIENTATION_TOPLEFT;
    const bool flipped = img.orientation == ORIENTATION_BOTLEFT || img.orientation == ORIENTATION_BOTRIGHT ||
                         img.orientation == ORIENTATION_LEFTBOT || img.orientation == ORIENTATION_RIGHTBOT;
    const uint32_t unit = TiffUnitRows(tif, h);
    const uint32_t band = std::max<uint32_t>(unit, (64 + unit - 1) / unit * unit);
    Outcome result;
    for (uint32_t row = 0; row < h; row += band) {
        const uint32_t n = std::min(band, h - row);
        // A picture stored bottom-up fills its band from the other end.
        const uint32_t top = flipped ? h - row - n : row;
        auto* raster = reinterpret_cast<uint32_t*>(Row(out, int(top)));
        img.row_offset = int(row);
        img.col_offset = 0;
        if (!TIFFRGBAImageGet(&img, raster, w, n)) {
            result = Outcome::Fault(file.message().isEmpty() ? QStringLiteral("its data is damaged") : file.message());
            break;
        }
        // The library's pixels are R, G, B, A in memory; the kept picture's are B, G, R, X.
        for (qint64 k = 0, end = qint64(w) * n; k < end; ++k) {
            const uint32_t v = raster[k];
            raster[k] = 0xFF000000u | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
        }
        if (!progress.step(qint64(row + n) * 1000 / h)) {
            result = Outcome::Stopped();
            break;
        }
    }
    TIFFRGBAImageEnd(&img);
    return result;
}

}  // namespace orv::picreader
