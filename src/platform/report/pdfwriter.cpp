/*
 * Writes a Document as PDF by running each page through the same paintPage used for pictures and
 * printers, but on a paint device whose engine turns every Qt drawing call into cairo calls on a
 * PDF surface that streams into a QIODevice. Device pixels are 1/kDpi inch, the resolution the
 * text was measured at, and each draw scales them to points. Text goes out as glyphs of the font
 * file on disk that Qt used, found through fontconfig and FreeType and matched by its 'head'
 * table, with the UTF-8 text attached so the copy can be searched. A font with no such file is
 * drawn as filled outlines. Found faces are cached for the whole process under a mutex; pictures
 * and per-font look-ups are kept per document and dropped after each write.
 */
#include "platform/report/pdfwriter.h"

#include "platform/report/painter.h"

#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace report {

namespace {

/// Resolution of the painting device: the same as the engine measures text on.
constexpr int kDpi = kMeasureDpi;
// Scale from device pixels to PDF points: a length of n pixels is n * 72 / kDpi points, applied
// once at the start of every draw.
constexpr double kPointsPerPixel = 72.0 / kDpi;

// ---------------------------------------------------------------------------
// Font files. Qt lays the text out with a font engine; the glyph numbers it
// gives are those of one file on disk. That file is found once per process
// among the files fontconfig knows for the family, and recognised by its
// 'head' table (checksum and dates), so a family installed twice (two
// versions of the Liberation fonts) never mixes glyph numbers of the other.

struct FontFiles {
    // Held by faceOf across the whole look-up, so library and faces are only touched under it.
    QMutex mutex;
    // Created on the first look-up and reset to null if creation fails, so a later look-up tries
    // again.
    FT_Library library = nullptr;
    /// Key: family name and the font's 'head' table. Null: no file found.
    std::map<std::pair<QString, QByteArray>, cairo_font_face_t *> faces;
};

FontFiles &fontFiles()
{
    // Kept for the whole run: the faces live as long as cairo's caches.
    static FontFiles *files = new FontFiles;
    return *files;
}

// Two calls: the first, with no buffer, only asks the table's length; the second fills the buffer.
// Empty when the file has no 'head' table or either load fails, and an empty result never equals
// the non-empty table faceOf asks for.
QByteArray headTable(FT_Face face)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('h', 'e', 'a', 'd'), 0, nullptr, &length) != 0 || length == 0)
        return {};
    QByteArray data(int(length), '\0');
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('h', 'e', 'a', 'd'), 0, reinterpret_cast<FT_Byte *>(data.data()),
                           &length) != 0)
        return {};
    return data;
}

// Asks fontconfig for every file and face index of the family, opens each with FreeType and turns
// the first whose 'head' table equals head into a cairo face. Null when FreeType cannot start, no
// file matches, or cairo refuses the face. Called with the mutex held.
cairo_font_face_t *findFace(FontFiles &files, const QString &family, const QByteArray &head)
{
    if (!files.library && FT_Init_FreeType(&files.library) != 0) {
        files.library = nullptr;
        return nullptr;
    }
    const QByteArray familyUtf8 = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(familyUtf8.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    cairo_font_face_t *found = nullptr;
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // Left at 0 when the pattern has no index; it picks the face inside a collection file.
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(files.library, reinterpret_cast<const char *>(file), index, &face) != 0)
            continue;
        if (headTable(face) == head) {
            // Outlines loaded without hinting, as the context in writePdfTo also asks for no
            // hinting.
            found = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
            if (cairo_font_face_status(found) != CAIRO_STATUS_SUCCESS) {
                cairo_font_face_destroy(found);
                found = nullptr;
                FT_Done_Face(face);
            }
            // Otherwise the face stays open for the whole run, as the cache does.
        } else {
            // A file that is not the font sought is closed at once.
            FT_Done_Face(face);
        }
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

/// The cairo face of the file a raw font was read from, or null when none
/// of the installed files is that font.
cairo_font_face_t *faceOf(const QRawFont &raw)
{
    // The same bytes Qt read from the file it laid the text out with; a font with no 'head' table
    // returns null without touching the cache.
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty())
        return nullptr;
    FontFiles &files = fontFiles();
    QMutexLocker lock(&files.mutex);
    const auto key = std::make_pair(raw.familyName(), head);
    auto it = files.faces.find(key);
    if (it == files.faces.end())
        it = files.faces.emplace(key, findFace(files, raw.familyName(), head)).first;
    return it->second;
}

// ---------------------------------------------------------------------------

cairo_matrix_t toCairo(const QTransform &t)
{
    // Qt maps x' = m11 x + m21 y + dx and y' = m12 x + m22 y + dy; cairo_matrix_init takes xx, yx,
    // xy, yy, x0, y0, which are those six in this order.
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    return m;
}

void setColor(cairo_t *cr, const QColor &c, double opacity)
{
    // The colour's own alpha is multiplied by the painter's opacity: alpha 0.5 at opacity 0.5
    // gives 0.25.
    const QColor rgb = c.toRgb();
    cairo_set_source_rgba(cr, rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF() * opacity);
}

// Qt stores a cubic as a CurveToElement holding the first control point followed by two
// CurveToDataElements, the second control point and the end point; the curve case reads both and
// skips them.
void addPath(cairo_t *cr, const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(cr, e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(cr, e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element &c2 = path.elementAt(i + 1);
            const QPainterPath::Element &end = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

class CairoDevice;

/// A paint engine drawing on a cairo context whose unit is the point; the
/// painter's device pixels are 1/kDpi inch.
class CairoEngine final : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them: all drawing reaches the
    // overrides below.
    explicit CairoEngine(CairoDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}

    void setContext(cairo_t *cr) { m_cr = cr; }

    // Called by QPainter::begin for each page, so the state starts afresh every page; fails while
    // no context has been set.
    bool begin(QPaintDevice *) override
    {
        m_transform = QTransform();
        m_pen = QPen();
        m_brush = QBrush();
        m_opacity = 1;
        m_clips.clear();
        m_clipEnabled = false;
        return m_cr != nullptr;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // A clip path or region is mapped to device pixels by the current transform and kept:
    // ReplaceClip keeps only the new one, IntersectClip adds it to those kept (begin_draw clips by
    // each in turn, intersecting them), NoClip drops them all.
    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags f = s.state();
        // The transform first: a restored clip arrives with the transform it was set under.
        if (f & DirtyTransform)
            m_transform = s.transform();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyOpacity)
            m_opacity = s.opacity();
        if (f & DirtyClipEnabled)
            m_clipEnabled = s.isClipEnabled();
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath path;
            if (f & DirtyClipPath)
                path = s.clipPath();
            else
                path.addRegion(s.clipRegion());
            const Qt::ClipOperation op = s.clipOperation();
            if (op == Qt::NoClip) {
                m_clips.clear();
            } else {
                if (op == Qt::ReplaceClip)
                    m_clips.clear();
                // Stored already in device pixels, so begin_draw applies it before the painter's
                // transform.
                m_clips.push_back(m_transform.map(path));
                m_clipEnabled = true;
            }
        }
    }

    void drawPath(const QPainterPath &path) override
    {
        // Every draw is wrapped by begin_draw and end_draw, which set up the coordinates and clips
        // and restore cairo's state afterwards.
        begin_draw();
        addPath(m_cr, path);
        fillAndStroke(path.fillRule());
        end_draw();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // An empty polygon draws nothing.
        if (count <= 0)
            return;
        begin_draw();
        cairo_move_to(m_cr, points[0].x(), points[0].y());
        for (int i = 1; i < count; ++i)
            cairo_line_to(m_cr, points[i].x(), points[i].y());
        // A polyline is only stroked, never filled.
        if (mode == PolylineMode) {
            stroke();
        } else {
            cairo_close_path(m_cr);
            fillAndStroke(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        }
        end_draw();
    }
    // The integer overloads copy into floating-point values and reuse the floating-point drawing.
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }

    // All the rectangles form one path, filled with the winding rule and then stroked.
    void drawRects(const QRectF *rects, int count) override
    {
        begin_draw();
        for (int i = 0; i < count; ++i)
            cairo_rectangle(m_cr, rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
        fillAndStroke(Qt::WindingFill);
        end_draw();
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawLines(const QLineF *lines, int count) override
    {
        begin_draw();
        for (int i = 0; i < count; ++i) {
            cairo_move_to(m_cr, lines[i].x1(), lines[i].y1());
            cairo_line_to(m_cr, lines[i].x2(), lines[i].y2());
        }
        stroke();
        end_draw();
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }

    // Pixmaps go through the image path and its picture cache.
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    // Clipped to the target r, then the source rectangle sr is mapped onto it: an sr of 100 by 50
    // pixels drawn into an r of 200 by 100 scales by 2 both ways, and the last translation moves
    // sr's corner to r's corner. An empty source draws nothing.
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        if (image.isNull() || sr.width() <= 0 || sr.height() <= 0)
            return;
        cairo_surface_t *surface = surfaceOf(image);
        if (!surface)
            return;
        begin_draw();
        cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(m_cr);
        cairo_translate(m_cr, r.x(), r.y());
        cairo_scale(m_cr, r.width() / sr.width(), r.height() / sr.height());
        cairo_translate(m_cr, -sr.x(), -sr.y());
        cairo_set_source_surface(m_cr, surface, 0, 0);
        // Smoothing used when the picture is scaled.
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(m_cr, m_opacity);
        end_draw();
    }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override;

    /// Forgets the pictures of the document just written.
    void clearPictures()
    {
        // The surfaces belong to this engine and are destroyed; the faces in m_faces belong to the
        // process-wide cache and are only forgotten.
        for (auto &[key, surface] : m_pictures)
            cairo_surface_destroy(surface);
        m_pictures.clear();
        m_faces.clear();
    }

    ~CairoEngine() override { clearPictures(); }

private:
    // Order matters: identity, then points per pixel, then the clips (kept in device pixels), then
    // the painter's transform, so paths given in the painter's coordinates land on the page in
    // points.
    void begin_draw()
    {
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_scale(m_cr, kPointsPerPixel, kPointsPerPixel);
        if (m_clipEnabled) {
            for (const QPainterPath &clip : m_clips) {
                addPath(m_cr, clip);
                cairo_set_fill_rule(m_cr, clip.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                              : CAIRO_FILL_RULE_EVEN_ODD);
                cairo_clip(m_cr);
            }
        }
        const cairo_matrix_t m = toCairo(m_transform);
        cairo_transform(m_cr, &m);
    }
    void end_draw() { cairo_restore(m_cr); }

    // fill_preserve keeps the path for stroke, which then consumes it; without a pen the fill
    // consumes it.
    void fillAndStroke(Qt::FillRule rule)
    {
        if (m_brush.style() != Qt::NoBrush) {
            // Solid fills only: the report forms use no patterns nor gradients.
            setColor(m_cr, m_brush.color(), m_opacity);
            cairo_set_fill_rule(m_cr, rule == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            if (m_pen.style() != Qt::NoPen)
                cairo_fill_preserve(m_cr);
            else
                cairo_fill(m_cr);
        }
        stroke();
    }

    // cairo_save does not keep the current path, so a path that is not stroked is cleared here;
    // otherwise it would be added to the next draw.
    void stroke()
    {
        if (m_pen.style() == Qt::NoPen || m_pen.brush().style() == Qt::NoBrush) {
            cairo_new_path(m_cr);
            return;
        }
        double width = m_pen.widthF();
        // Width 0 is Qt's one-pixel cosmetic pen.
        const bool cosmetic = m_pen.isCosmetic() || width == 0;
        if (cosmetic) {
            // Width in device pixels whatever the transform: stroked in the device's space.
            cairo_identity_matrix(m_cr);
            cairo_scale(m_cr, kPointsPerPixel, kPointsPerPixel);
            if (width == 0)
                width = 1;
        }
        cairo_set_line_width(m_cr, width);
        switch (m_pen.capStyle()) {
        case Qt::SquareCap:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
            break;
        case Qt::RoundCap:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
            break;
        default:
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
            break;
        }
        switch (m_pen.joinStyle()) {
        case Qt::BevelJoin:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL);
            break;
        case Qt::RoundJoin:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
            break;
        default:
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(m_cr, std::max(1.0, m_pen.miterLimit()));
            break;
        }
        if (m_pen.style() != Qt::SolidLine) {
            // Dashes are counted in pen widths.
            const QList<qreal> pattern = m_pen.dashPattern();
            // At least one unit: a pattern of 4 and 2 with a pen 0.5 wide gives dashes of 4 and 2
            // pixels; with a pen 3 wide, 12 and 6.
            const double unit = std::max(1.0, width);
            std::vector<double> dashes;
            for (qreal d : pattern)
                dashes.push_back(d * unit);
            cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), m_pen.dashOffset() * unit);
        }
        setColor(m_cr, m_pen.color(), m_opacity);
        cairo_stroke(m_cr);
    }

    // Keyed by the image's cache key, so copies of one picture share one surface. The image is
    // converted to premultiplied ARGB32 or RGB32, the layouts of cairo's ARGB32 and RGB24, and
    // copied row by row because the two strides may differ; flush before writing into the surface
    // and mark_dirty after. A surface that cannot be created gives null and is not cached.
    cairo_surface_t *surfaceOf(const QImage &image)
    {
        const qint64 key = image.cacheKey();
        if (auto it = m_pictures.find(key); it != m_pictures.end())
            return it->second;
        // One surface per picture of the document: cairo writes it once
        // however often the pages draw it (a pictogram on every line).
        const bool alpha = image.hasAlphaChannel();
        const QImage src = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        cairo_surface_t *s
            = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, src.width(), src.height());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        cairo_surface_flush(s);
        unsigned char *data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const int rowBytes = src.width() * 4;
        for (int y = 0; y < src.height(); ++y)
            std::memcpy(data + y * stride, src.constScanLine(y), size_t(rowBytes));
        cairo_surface_mark_dirty(s);
        m_pictures.emplace(key, s);
        return s;
    }

    void showGlyphs(const QRawFont &raw, const QString &text, const std::vector<cairo_glyph_t> &glyphs,
                    bool oneToOne, const QTransform &at);

    // Used as the layout device of the fallback text layout, so it measures at kDpi.
    CairoDevice *m_device;
    cairo_t *m_cr = nullptr;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1;
    std::vector<QPainterPath> m_clips;   // device pixels
    bool m_clipEnabled = false;
    std::map<qint64, cairo_surface_t *> m_pictures;
    QHash<QRawFont, cairo_font_face_t *> m_faces;   // of the document: one look-up a font and size
};

/// The page the engine paints on: its size in device pixels at kDpi.
class CairoDevice final : public QPaintDevice {
public:
    // The engine is a member, so it lives exactly as long as the device.
    CairoDevice() : m_engine(this) {}
    ~CairoDevice() override
    {
        // The painter is gone by now: the engine is no longer active.
    }
    // paintEngine is const in QPaintDevice, hence the cast.
    QPaintEngine *paintEngine() const override { return const_cast<CairoEngine *>(&m_engine); }
    CairoEngine &engine() { return m_engine; }
    void setPageSizeMm(const QSizeF &mm) { m_sizeMm = mm; }

protected:
    // Pixel sizes are the page's millimetres at kDpi, rounded to the nearest pixel; millimetre
    // sizes are rounded to whole millimetres. The resolution is kDpi both ways, so a font's pixel
    // size is the one the engine measured.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return int(m_sizeMm.width() / 25.4 * kDpi + 0.5);
        case PdmHeight:
            return int(m_sizeMm.height() / 25.4 * kDpi + 0.5);
        case PdmWidthMM:
            return int(m_sizeMm.width() + 0.5);
        case PdmHeightMM:
            return int(m_sizeMm.height() + 0.5);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    CairoEngine m_engine;
    // A4 until setPageSizeMm sets the page.
    QSizeF m_sizeMm{210, 297};
};

// Bytes of one code point in UTF-8: 'é' (U+00E9) takes 2, '€' (U+20AC) takes 3.
int utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Glyph positions are relative to at and drawn in the pen's colour. The face is looked up once per
// font of the document in m_faces, then in the process-wide cache; its size is the raw font's
// pixel size, in device pixels because begin_draw has scaled to them.
void CairoEngine::showGlyphs(const QRawFont &raw, const QString &text, const std::vector<cairo_glyph_t> &glyphs,
                             bool oneToOne, const QTransform &at)
{
    if (glyphs.empty())
        return;
    begin_draw();
    const cairo_matrix_t m = toCairo(at);
    cairo_transform(m_cr, &m);
    setColor(m_cr, m_pen.color(), m_opacity);
    auto known = m_faces.constFind(raw);
    if (known == m_faces.constEnd())
        known = m_faces.insert(raw, faceOf(raw));
    cairo_font_face_t *face = known.value();
    if (!face) {
        // No installed file is that font (a font held in memory): its outlines
        // are drawn, the look is kept though the copy's text cannot be read back.
        for (const cairo_glyph_t &g : glyphs) {
            // The outline is in pixels at the font's size, relative to the glyph's origin, hence
            // the translation to its position.
            const QPainterPath outline = raw.pathForGlyph(quint32(g.index));
            cairo_save(m_cr);
            cairo_translate(m_cr, g.x, g.y);
            addPath(m_cr, outline);
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(m_cr);
            cairo_restore(m_cr);
        }
        end_draw();
        return;
    }
    cairo_set_font_face(m_cr, face);
    cairo_set_font_size(m_cr, raw.pixelSize());
    // No text with the glyphs: the second and later runs of a text split between fonts.
    if (text.isEmpty()) {
        cairo_show_glyphs(m_cr, glyphs.data(), int(glyphs.size()));
        end_draw();
        return;
    }
    // The words go with the glyphs, so the copy reads back as the page shows.
    const QByteArray utf8 = text.toUtf8();
    std::vector<cairo_text_cluster_t> clusters;
    // One-to-one: one cluster per code point, each of its UTF-8 bytes and one glyph, so "Né" gives
    // clusters of 1 and 2 bytes. Otherwise one cluster ties the whole text to all the glyphs.
    if (oneToOne) {
        clusters.reserve(glyphs.size());
        for (char32_t c : text.toUcs4())
            clusters.push_back({utf8Length(c), 1});
    } else {
        clusters.push_back({int(utf8.size()), int(glyphs.size())});
    }
    cairo_show_text_glyphs(m_cr, utf8.constData(), int(utf8.size()), glyphs.data(), int(glyphs.size()),
                           clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
    end_draw();
}

// The fast path takes only text without surrogate pairs, so one UTF-16 unit is one character and
// one glyph.
bool hasSurrogates(const QString &s)
{
    for (QChar c : s)
        if (c.isSurrogate())
            return true;
    return false;
}

// Draws a run of text at p, its baseline, either straight from the font's glyph table or through a
// fresh layout by Qt.
void CairoEngine::drawTextItem(const QPointF &p, const QTextItem &ti)
{
    const QString text = ti.text();
    if (text.isEmpty())
        return;
    const QFont font = ti.font();
    const QRawFont raw = QRawFont::fromFont(font);
    // Plain text of one font: one glyph a character, each after the other, as
    // the painter laid it out (the report fonts use neither kerning nor
    // ligatures). Checked against the width the painter measured.
    if (raw.isValid() && !hasSurrogates(text)) {
        // Complete only when there is one glyph per character and none is glyph 0, the missing
        // glyph.
        const QList<quint32> indexes = raw.glyphIndexesForString(text);
        bool complete = indexes.size() == text.size();
        for (quint32 g : indexes)
            complete = complete && g != 0;
        if (complete) {
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes, QRawFont::SeparateAdvances);
            std::vector<cairo_glyph_t> glyphs(size_t(indexes.size()));
            double x = 0;
            for (int i = 0; i < indexes.size(); ++i) {
                glyphs[size_t(i)] = {indexes[i], x, 0};
                x += advances[i].x();
            }
            // The glyphs are used only when their advances add up to the painter's width within
            // 0.01 pixel; any other spacing goes to the layout below.
            if (std::abs(x - ti.width()) < 0.01) {
                showGlyphs(raw, text, glyphs, true, QTransform::fromTranslate(p.x(), p.y()));
                return;
            }
        }
    }
    // Otherwise laid out again by Qt, which gives each run its font (a
    // character the font lacks comes from another).
    QTextLayout layout(text, font, m_device);
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    const double natural = line.naturalTextWidth();
    // Positions are stretched so the line spans the width the painter measured: a natural width of
    // 100 drawn in 102 gives 1.02. Subtracting the ascent puts the baseline at p.
    const double stretch = natural > 0 && ti.width() > 0 ? ti.width() / natural : 1;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    int glyphCount = 0;
    for (const QGlyphRun &run : runs)
        glyphCount += int(run.glyphIndexes().size());
    const bool oneRun = runs.size() == 1;
    // Characters map one-to-one only for a single run whose glyph count equals the code-point
    // count.
    const bool oneToOne = oneRun && glyphCount == int(text.toUcs4().size());
    for (const QGlyphRun &run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        std::vector<cairo_glyph_t> glyphs(size_t(indexes.size()));
        for (int i = 0; i < indexes.size(); ++i)
            glyphs[size_t(i)] = {indexes[i], positions[i].x() * stretch, positions[i].y() - line.ascent()};
        // Runs of several fonts carry the whole text once, with the first.
        showGlyphs(run.rawFont(), oneRun || &run == &runs.front() ? text : QString(), glyphs, oneToOne,
                   QTransform::fromTranslate(p.x(), p.y()));
    }
}

// cairo's write callback; a short write reports a write error, which writePdfTo turns into the
// device's own message.
cairo_status_t writeTo(void *closure, const unsigned char *data, unsigned int length)
{
    auto *out = static_cast<QIODevice *>(closure);
    return out->write(reinterpret_cast<const char *>(data), qint64(length)) == qint64(length)
        ? CAIRO_STATUS_SUCCESS
        : CAIRO_STATUS_WRITE_ERROR;
}

// Millimetres to PDF points: 210 mm gives about 595.3 points.
double points(double mm) { return mm / 25.4 * 72; }

} // namespace

// Paints every page of doc into a PDF streamed into out; on failure, why gets the reason and out
// may hold a partial document.
bool writePdfTo(const Document &doc, QIODevice &out, QString *why)
{
    auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (doc.pages.empty())
        return fail(QStringLiteral("le document n'a aucune page."));
    const QSizeF first = doc.pages.front().sizeMm;
    // Created at the first page's size; each page sets its own size before it is drawn.
    cairo_surface_t *surface
        = cairo_pdf_surface_create_for_stream(writeTo, &out, points(first.width()), points(first.height()));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail(QStringLiteral("le document ne peut pas être créé."));
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Velmaquorin");
    cairo_t *cr = cairo_create(surface);
    {
        // No hinting of outlines or metrics, so glyphs keep the advances the layout used.
        cairo_font_options_t *options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    // The context is given to the engine before any painter begins, as its begin fails without
    // one.
    CairoDevice device;
    device.engine().setContext(cr);
    bool painted = true;
    // Stops at the first page that cannot begin or leaves cairo in error.
    for (size_t i = 0; i < doc.pages.size() && painted; ++i) {
        const Page &page = doc.pages[i];
        // The size must be set before anything is drawn on the page it applies to.
        cairo_pdf_surface_set_size(surface, points(page.sizeMm.width()), points(page.sizeMm.height()));
        device.setPageSizeMm(page.sizeMm);
        QPainter p;
        if (!p.begin(&device)) {
            painted = false;
            break;
        }
        // Pixels per millimetre at kDpi, so paintPage's millimetres land on this device's pixels.
        paintPage(p, page, kDpi / 25.4);
        p.end();
        cairo_show_page(cr);
        painted = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    }
    // The context's status is read before it is destroyed; the pictures are released before the
    // surface is finished, which writes what remains to the stream, so a write error may first
    // show up there.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    device.engine().clearPictures();
    cairo_surface_finish(surface);
    const cairo_status_t written = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!painted || drawn != CAIRO_STATUS_SUCCESS)
        return fail(QStringLiteral("une page ne peut pas être dessinée (%1).")
                        .arg(QString::fromUtf8(cairo_status_to_string(drawn))));
    // A write error comes from out, so out's own message explains it; any other status is named by
    // cairo.
    if (written != CAIRO_STATUS_SUCCESS)
        return fail(written == CAIRO_STATUS_WRITE_ERROR
                        ? out.errorString()
                        : QStringLiteral("l'écriture a échoué (%1).")
                              .arg(QString::fromUtf8(cairo_status_to_string(written))));
    return true;
}

} // namespace report
