#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The camera's latest picture, filling the item and cut to keep its shape.
// Drawn as an image, which both the OpenGL and the software renderer draw.
class CameraPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CameraPicture(QQuickItem *parent = nullptr);

    // Shows frame; a null frame leaves the item empty.
    void show(const QImage &frame);
    QImage frame() const { return m_frame; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QImage m_frame;
    bool m_frameChanged = false;
};
