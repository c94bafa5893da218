#pragma once

#include "picture/dxf_model.h"
#include "picture/dxf_spline.h"
#include "picture/dxf_stream.h"
#include "picture/dxf_text.h"

#include <QLineF>
#include <QSet>
#include <string>
#include <vector>

// Fills the DXF model from what the reader works out of each object: the entities with their
// layer, colour and line type, the blocks they belong to and the limits that keep a hostile file
// small. Knows nothing of the group stream.
namespace ecat::picture::dxf {

class ModelBuilder {
public:
    ModelBuilder(DxfModel &model, TextDecoder &decoder) : m_model(model), m_decoder(decoder) {}

    // The attributes of what is added next.
    void setAttributes(const Attributes &attributes) { m_attributes = attributes; }

    void addLayer(const std::string &name, int flags);
    void addBlock(const std::string &name, int flags, QPointF base);
    void endBlock();

    void addPoint(QPointF at);
    void addLine(QPointF a, QPointF b);
    void addLines(const std::vector<QLineF> &lines); // one entity each, as far as room is left
    void addEndless(QPointF base, QPointF direction, quint8 reach);
    void addRound(QPointF centre, double radius, double start, double end); // radians
    void addEllipse(QPointF centre, QPointF major, double ratio, double start, double end);
    // Three or four corners: a filled solid (corners 1, 2, 4, 3 in order round) or a face.
    void addQuad(const QPointF corners[4], DxfKind kind, bool inOcs);

    enum class Fill { None, First, More, Mask };
    // A polyline whose vertices follow; it ends with finishPending() or the next entity.
    void beginPolyline(int flags, Fill fill = Fill::None, bool image = false);
    void beginLeader();
    void addVertex(QPointF at, double bulge);
    // A spline, flattened into a polyline; degree and flags as the file gives them.
    void addSpline(int degree, int flags, DxfSplineData &&spline);

    struct Insert {
        std::string name;
        QPointF position;
        double sx = 1, sy = 1;
        double angle = 0; // degrees
        int cols = 1, rows = 1;
        double colSpacing = 0, rowSpacing = 0;
    };
    void addInsert(const Insert &insert);

    // Texts and names are bytes as the file holds them, decoded here.
    struct Text {
        std::string text;
        QPointF insertion, alignment;
        double height = 2.5, widthFactor = 1;
        int hJustification = 0, vJustification = 0;
        double angle = 0; // radians
    };
    void addText(const Text &text);
    struct MText {
        std::string text;
        QPointF insertion;
        double height = 2.5, width = 0;
        int attachment = 1;
        double lineSpacing = 1;
        double angle = 0; // radians
    };
    void addMText(const MText &text);

    // The polyline still open, if any, ends: it is kept when it has two vertices or more.
    void finishPending();

    // A line type name as the model knows it.
    qint16 linetypeOf(const std::string &nameBytes);
    // Whether a line type of this name (upper case) was looked up and not found.
    bool missedLinetype(const QString &key) const { return m_missedLinetypes.contains(key); }

    static qint16 weightOf(int value);

private:
    enum class Pending { None, Polyline };

    bool mirroredOcs() const { return m_attributes.mirrored; }
    QPointF ocs(QPointF p) const { return mirroredOcs() ? QPointF(-p.x(), p.y()) : p; }
    int layer(const std::string &nameBytes);
    bool begin(DxfEntity &e, DxfKind kind);
    void add(const DxfEntity &e);
    void addTextEntity(DxfText &&t);
    void finishPolyline();

    DxfModel &m_model;
    TextDecoder &m_decoder;
    Attributes m_attributes;
    int m_block = -1; // -1 model space, -2 a block we ignore
    std::string m_lastLayerName;
    std::string m_lastLinetypeName;
    qint16 m_lastLinetype = kDxfLinetypeByLayer;
    int m_lastLayer = -1;
    QSet<QString> m_missedLinetypes;

    Pending m_pending = Pending::None;
    DxfEntity m_polyEntity;
    size_t m_polyStart = 0;
    bool m_polyClosed = false;
    Fill m_polyFill = Fill::None;
    qint32 m_nextImage = 0;
    qint32 m_polyImage = -1;
    bool m_polyMirrored = false;
    bool m_polyWcs = false;
    bool m_polySkip = false;
};

} // namespace ecat::picture::dxf
