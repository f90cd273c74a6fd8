/*
 * Converts a camera frame into an RGB32 QImage of its own. pictureOf maps the frame for reading.
 * Formats Qt matches to an image format are wrapped and copied or converted; the packed layouts
 * YUYV and UYVY go through packed(), and the half-size chroma layouts through planar(), both
 * computing each pixel with rgbOf(). Any other format goes to the frame's own toImage(). The frame
 * is unmapped before the image is returned.
 */
#include "platform/linux/videoframepicture.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>

namespace platform {

namespace {

// BT.601, limited range, as cameras send it.
inline QRgb rgbOf(int y, int u, int v)
{
    // Coefficients are scaled by 256; adding 128 rounds and the shift divides. Example: y 235, u
    // and v 128 give c 65262, and (65262 + 128) >> 8 is 255 for each channel, white; y 16 gives 0,
    // black.
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    const int r = std::clamp((c + 409 * e + 128) >> 8, 0, 255);
    const int g = std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255);
    const int b = std::clamp((c + 516 * d + 128) >> 8, 0, 255);
    return qRgb(r, g, b);
}

// Two pixels per four bytes: Y0 U Y1 V (YUYV) or U Y0 V Y1 (UYVY).
void packed(const QVideoFrame &f, QImage &out, bool yFirst)
{
    const int yo = yFirst ? 0 : 1;
    const int uo = yFirst ? 1 : 0;
    for (int row = 0; row < out.height(); ++row) {
        const uchar *s = f.bits(0) + qsizetype(row) * f.bytesPerLine(0);
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(row));
        // Each four-byte group yields two pixels that share one u and one v.
        for (int x = 0; x + 1 < out.width(); x += 2, s += 4) {
            d[x] = rgbOf(s[yo], s[uo], s[uo + 2]);
            d[x + 1] = rgbOf(s[yo + 2], s[uo], s[uo + 2]);
        }
    }
}

// A full-size Y plane and chroma at half width and height, either
// interleaved in one plane (NV12, NV21) or in two (I420, YV12).
void planar(const QVideoFrame &f, QImage &out, QVideoFrameFormat::PixelFormat format)
{
    const bool interleaved =
        format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    const bool vFirst = format == QVideoFrameFormat::Format_NV21 || format == QVideoFrameFormat::Format_YV12;
    for (int row = 0; row < out.height(); ++row) {
        const uchar *ys = f.bits(0) + qsizetype(row) * f.bytesPerLine(0);
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(row));
        for (int x = 0; x < out.width(); ++x) {
            int u = 0;
            int v = 0;
            if (interleaved) {
                // One chroma pair covers two rows and two columns: the pixel at column 5, row 3
                // reads the pair at chroma row 1, byte 4.
                const uchar *c = f.bits(1) + qsizetype(row / 2) * f.bytesPerLine(1) + (x / 2) * 2;
                u = c[vFirst ? 1 : 0];
                v = c[vFirst ? 0 : 1];
            } else {
                // I420 holds U in plane 1 and V in plane 2; YV12 holds them the other way round.
                const int up = vFirst ? 2 : 1;
                const int vp = vFirst ? 1 : 2;
                u = f.bits(up)[qsizetype(row / 2) * f.bytesPerLine(up) + x / 2];
                v = f.bits(vp)[qsizetype(row / 2) * f.bytesPerLine(vp) + x / 2];
            }
            d[x] = rgbOf(ys[x], u, v);
        }
    }
}

} // namespace

QImage pictureOf(const QVideoFrame &frame)
{
    // A non-const handle, since map() and unmap() are not const.
    QVideoFrame f(frame);
    const QSize size = f.size();
    if (!f.isValid() || size.isEmpty())
        return {};
    const QVideoFrameFormat::PixelFormat format = f.pixelFormat();
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    const bool ours = rgb != QImage::Format_Invalid || format == QVideoFrameFormat::Format_YUYV ||
                      format == QVideoFrameFormat::Format_UYVY || format == QVideoFrameFormat::Format_NV12 ||
                      format == QVideoFrameFormat::Format_NV21 || format == QVideoFrameFormat::Format_YUV420P ||
                      format == QVideoFrameFormat::Format_YV12;
    if (!ours)
        return f.toImage().convertToFormat(QImage::Format_RGB32);
    // A frame that cannot be mapped gives a null image.
    if (!f.map(QVideoFrame::ReadOnly))
        return {};
    QImage out;
    if (rgb != QImage::Format_Invalid) {
        // Copied, since the wrapped buffer goes back to the camera.
        const QImage wrapped(f.bits(0), size.width(), size.height(), f.bytesPerLine(0), rgb);
        // copy() makes a deep copy for RGB32; other formats get a new image from convertToFormat.
        out = rgb == QImage::Format_RGB32 ? wrapped.copy() : wrapped.convertToFormat(QImage::Format_RGB32);
    } else {
        out = QImage(size, QImage::Format_RGB32);
        if (format == QVideoFrameFormat::Format_YUYV || format == QVideoFrameFormat::Format_UYVY)
            packed(f, out, format == QVideoFrameFormat::Format_YUYV);
        else
            planar(f, out, format);
    }
    f.unmap();
    return out;
}

} // namespace platform
