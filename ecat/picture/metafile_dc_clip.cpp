#include "picture/metafile_dc.h"

namespace ecat::picture::metafile {

namespace {

constexpr int kMostClipElements = 20000;

const QRectF kEverywhere(-1e8, -1e8, 2e8, 2e8);

} // namespace

void MetafileDc::applyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    m_painter.setWorldTransform(m_base);
    // The device's rectangle only speeds hairlines up: a clip region of the file's own is used
    // alone, as it was without it.
    const bool callerClip = m_baseClipping && !m_baseRect;
    if (callerClip) {
        m_painter.setClipPath(m_baseClip);
    } else if (m_baseRect && !m_state.clip) {
        m_painter.setWorldTransform(QTransform());
        m_painter.setClipRect(*m_baseRect);
        m_painter.setWorldTransform(m_base);
    } else {
        m_painter.setClipping(false);
    }
    if (m_state.clip) {
        m_painter.setWorldTransform(m_deviceToTarget * m_base);
        m_painter.setClipPath(*m_state.clip, callerClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
}

void MetafileDc::intersectClipRect(const QRectF &logical)
{
    QPainterPath r;
    r.addRect(logical.normalized());
    const QPainterPath device = toDevice(r);
    setClipRegion(&device, 1);
}

void MetafileDc::excludeClipRect(const QRectF &logical)
{
    QPainterPath r;
    r.addRect(logical.normalized());
    const QPainterPath device = toDevice(r);
    setClipRegion(&device, 4);
}

void MetafileDc::setClipRegion(const QPainterPath *device, int mode)
{
    m_clipDirty = true;
    if (!device) {
        if (mode == 5)
            m_state.clip.reset();
        return;
    }
    QPainterPath everywhere;
    everywhere.addRect(kEverywhere);
    const QPainterPath current = m_state.clip ? *m_state.clip : everywhere;
    // Each operation costs with the size of the area already built: one grown beyond any real
    // drawing's stays as it is.
    if (current.elementCount() + device->elementCount() > kMostClipElements && mode != 5)
        return;
    switch (mode) {
    case 1: m_state.clip = current.intersected(*device); break;                  // RGN_AND
    case 2: m_state.clip = m_state.clip ? current.united(*device) : everywhere; break; // RGN_OR
    case 3: m_state.clip = current.subtracted(*device).united(device->subtracted(current)); break; // RGN_XOR
    case 4: m_state.clip = current.subtracted(*device); break;                   // RGN_DIFF
    case 5: m_state.clip = *device; break;                                       // RGN_COPY
    default: break;
    }
}

void MetafileDc::offsetClip(QPointF logicalOffset)
{
    if (!m_state.clip)
        return;
    const QTransform d = logicalToDevice();
    const QPointF offset = d.map(logicalOffset) - d.map(QPointF(0, 0));
    m_state.clip->translate(offset);
    m_clipDirty = true;
}

} // namespace ecat::picture::metafile
