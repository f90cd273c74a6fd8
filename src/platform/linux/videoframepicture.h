#pragma once

#include <QImage>

class QVideoFrame;

namespace platform {

// A camera frame as a picture of its own (RGB32), which holds nothing of the
// frame's buffer. The usual camera layouts are converted here on the CPU,
// without Qt's converter, which would set up OpenGL on the calling thread;
// null when the frame cannot be read.
QImage pictureOf(const QVideoFrame &frame);

} // namespace platform
