#include "media/camerapicture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <memory>

namespace {

// One image node over a texture this node owns, replaced with each frame.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QSGImageNode *image) : m_image(image)
    {
        m_image->setOwnsTexture(false);
        m_image->setFiltering(QSGTexture::Linear);
        appendChildNode(m_image);
    }
    QSGImageNode *image() const { return m_image; }
    void setTexture(std::unique_ptr<QSGTexture> texture)
    {
        m_image->setTexture(texture.get());
        m_texture = std::move(texture);
    }

private:
    QSGImageNode *m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

// The part of a picture of size source that fills target, centred.
QRectF cropped(QSizeF source, QSizeF target)
{
    if (target.isEmpty())
        return {QPointF(), source};
    const QSizeF shown = target.scaled(source, Qt::KeepAspectRatio);
    return {QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown};
}

} // namespace

CameraPicture::CameraPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void CameraPicture::show(const QImage &frame)
{
    if (frame.isNull() && m_frame.isNull())
        return;
    m_frame = frame;
    m_frameChanged = true;
    update();
}

QSGNode *CameraPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(old);
    if (m_frame.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_frameChanged = true; // a new node needs the texture again
        return nullptr;
    }
    if (!node) {
        node = new PictureNode(window()->createImageNode());
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        node->setTexture(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(m_frame)));
        m_frameChanged = false;
    }
    node->image()->setRect(boundingRect());
    node->image()->setSourceRect(cropped(m_frame.size(), size()));
    return node;
}
