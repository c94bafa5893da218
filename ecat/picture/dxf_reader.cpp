// Reading DXF: one walk over the objects of the group stream. Each object is collected whole
// (its 0 group and what follows), checked, and turned into model entities by the part of the
// reader for its family; what the file only describes (hatches, dimensions, leaders, tables,
// tolerances) is worked out into lines, arcs, solids and texts on the way.
//
// Counts in a file (LWPOLYLINE 90, SPLINE 72/73/74, LEADER 76) are never trusted: lists are as
// long as the groups that follow, capped. An object with a real number that is not finite or
// out of range is left out whole.

#include "picture/dxf_reader.h"

#include "picture/dxf_binary.h"
#include "picture/dxf_drawing.h"

#include <exception>
#include <unordered_map>

namespace ecat::picture {

namespace dxf {

Reader::Reader(std::string_view data, DxfModel &model, const ReaderPresets *presets)
    : m_scanner(data), m_model(model), m_decoder(presets ? presets->codePage : std::string()),
      m_builder(model, m_decoder)
{
    if (!presets)
        return;
    m_presetCodePage = true;
    m_codePage = presets->codePage;
    for (const auto &[name, linetype] : presets->linetypes)
        addLinetype(name, linetype);
    m_linetypes = presets->linetypes;
}

void Reader::run()
{
    Group group;
    bool inObject = false;
    while (m_scanner.next(group)) {
        if (group.code == 0) {
            if (inObject && !flush()) {
                inObject = false;
                break;
            }
            m_object.type = upper(trimmed(group.value).substr(0, 32));
            m_object.groups.clear();
            inObject = true;
        } else if (inObject && group.code != 999) {
            m_object.groups.push_back(group);
        }
    }
    if (inObject)
        flush();
    if (m_polyface)
        finishPolyface();
    m_builder.finishPending();
}

bool Reader::needsSecondWalk() const
{
    return !m_presetCodePage && (m_codePageLate || m_linetypeLate);
}

ReaderPresets Reader::presets() const
{
    return ReaderPresets{m_codePage, m_linetypes};
}

// Returns false once the file's end or the entity limit is reached.
bool Reader::flush()
{
    const std::string &type = m_object.type;
    if (type == "EOF")
        return false;
    if (type == "SECTION" || type == "ENDSEC")
        closeBlock();
    if (type == "SECTION") {
        m_sawSection = true;
        m_section = Section::Other;
        if (const std::string_view *name = m_object.first(2)) {
            const std::string_view n = trimmed(*name);
            m_section = n == "HEADER"       ? Section::Header
                : n == "TABLES"             ? Section::Tables
                : n == "BLOCKS"             ? Section::Blocks
                : n == "ENTITIES"           ? Section::Entities
                                            : Section::Other;
        }
        if (m_section == Section::Header)
            readHeader();
        return true;
    }
    if (type == "ENDSEC") {
        m_section = Section::None;
        return true;
    }
    if (type == "IMAGEDEF") {
        readImageDefinition();
        return true;
    }
    if (m_section == Section::Header || m_section == Section::Other)
        return true;
    if (m_section == Section::Tables && type == "LTYPE") {
        readLinetype();
        return true;
    }
    if (m_section == Section::Tables && type != "LAYER")
        return true;
    if (++m_objects > kDxfMaxEntities + kDxfMaxEntities / 2)
        return false; // keep what came before
    if (type == "LAYER") {
        readLayer();
        return true;
    }
    // A polyface mesh is gathered from its POLYLINE, VERTEX and SEQEND and drawn as the edges
    // of its faces.
    if (m_polyface) {
        if (type == "VERTEX") {
            addPolyfaceVertex();
            return true;
        }
        finishPolyface();
        if (type == "SEQEND")
            return true;
    }
    if (type == "POLYLINE" && (parseInt(m_object.firstOr(70, "0")).value_or(0) & 64)) {
        beginPolyface();
        return true;
    }
    if (type == "BLOCK") {
        closeBlock();
        if (const std::string_view *name = m_object.first(2); name && m_blockNames.size() < size_t(kDxfMaxEntities))
            m_blockNames.insert(upper(trimmed(*name)));
    }
    m_blockOpen = (m_blockOpen || type == "BLOCK") && type != "ENDBLK";
    if (const Handler handler = handlerOf(type))
        (this->*handler)();
    return true;
}

// Each kind of object we draw, and the part of the reader that reads it.
Reader::Handler Reader::handlerOf(std::string_view type)
{
    static const std::unordered_map<std::string_view, Handler> handlers = {
        {"BLOCK", &Reader::readBlock}, {"ENDBLK", &Reader::readEndBlock}, {"POINT", &Reader::readPoint},
        {"LINE", &Reader::readLine}, {"POLYLINE", &Reader::readPolyline}, {"VERTEX", &Reader::readVertex},
        {"SEQEND", &Reader::readSequenceEnd}, {"ARC", &Reader::readArc}, {"CIRCLE", &Reader::readCircle},
        {"ELLIPSE", &Reader::readEllipse}, {"INSERT", &Reader::readInsert}, {"TEXT", &Reader::readText},
        {"3DFACE", &Reader::readFace}, {"XLINE", &Reader::readEndless}, {"RAY", &Reader::readEndless},
        {"MTEXT", &Reader::readMText}, {"ATTRIB", &Reader::readAttribute},
        {"SOLID", &Reader::readSolid}, {"TRACE", &Reader::readSolid},
        {"LWPOLYLINE", &Reader::readLwPolyline}, {"SPLINE", &Reader::readSpline},
        {"LEADER", &Reader::readLeader}, {"DIMENSION", &Reader::readDimension},
        {"HATCH", &Reader::readHatch}, {"MULTILEADER", &Reader::readMultiLeader},
        {"MLEADER", &Reader::readMultiLeader}, {"ACAD_TABLE", &Reader::readTable},
        {"WIPEOUT", &Reader::readWipeout}, {"TOLERANCE", &Reader::readTolerance},
        {"ARC_DIMENSION", &Reader::readDimension}, {"IMAGE", &Reader::readImage},
        {"MLINE", &Reader::readMLine},
    };
    const auto it = handlers.find(type);
    return it == handlers.end() ? nullptr : it->second;
}

// Called as each entity (or block bound) is about to be added: a polyline of VERTEX objects
// ends with the first object after them that is not one.
void Reader::emitted(bool vertex)
{
    if (m_afterVertex && !vertex)
        m_builder.finishPending();
    m_afterVertex = vertex;
}

// A block left open ends with its section, not with the entities that follow.
void Reader::closeBlock()
{
    if (m_blockOpen) {
        emitted();
        m_builder.endBlock();
    }
    m_blockOpen = false;
}

void Reader::readHeader()
{
    const std::vector<Group> &groups = m_object.groups;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code != 9)
            continue;
        const std::string_view name = trimmed(groups[i].value);
        const Group &value = groups[i + 1];
        if (value.code == 40 && (name == "$DIMASZ" || name == "$DIMSCALE" || name == "$DIMTXT")) {
            const double v = std::max(0.0, parseReal(value.value).value_or(0));
            (name == "$DIMASZ" ? m_arrowSize : name == "$DIMTXT" ? m_textSize : m_dimScale) = v;
        }
        if (name == "$LTSCALE" && value.code == 40) {
            const double scale = parseReal(value.value).value_or(1);
            m_model.linetypeScale = scale > 0 ? scale : 1;
        }
        if (name == "$DWGCODEPAGE" && value.code == 3)
            setCodePage(std::string(trimmed(value.value).substr(0, 32)));
    }
}

// Texts read before the header named the code page were decoded with another: the walk is done
// again with the right one from the start.
void Reader::setCodePage(const std::string &codePage)
{
    if (m_presetCodePage || codePage == m_codePage)
        return;
    if (m_decoder.usedCodePage())
        m_codePageLate = true;
    m_codePage = codePage;
    m_decoder = TextDecoder(codePage);
}

void Reader::readLinetype()
{
    const std::string_view *name = m_object.first(2);
    if (m_presetCodePage || !name || m_linetypes.size() >= 4096)
        return;
    DxfLinetype linetype;
    for (const Group &g : m_object.groups)
        if (g.code == 49 && linetype.dashes.size() < size_t(kDxfMaxDashes))
            linetype.dashes.push_back(parseReal(g.value).value_or(0));
    m_linetypes.emplace_back(std::string(trimmed(*name).substr(0, 255)), linetype);
    addLinetype(m_linetypes.back().first, std::move(linetype));
}

// A line type without dashes is drawn continuous: only those with dashes are kept.
void Reader::addLinetype(const std::string &name, DxfLinetype linetype)
{
    const QString key = m_decoder.decode(name).toUpper();
    if (m_model.linetypeIndex.contains(key) || linetype.dashes.empty())
        return;
    if (m_builder.missedLinetype(key))
        m_linetypeLate = true; // an entity before it took it for continuous
    m_model.linetypeIndex.insert(key, int(m_model.linetypes.size()));
    m_model.linetypes.push_back(std::move(linetype));
}

void Reader::readLayer()
{
    if (!m_object.realsValid())
        return;
    emitted();
    const std::string name = m_object.text(2, "");
    if (name.empty())
        return;
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addLayer(name, m_object.integer(70, 0));
}

void Reader::readBlock()
{
    if (!m_object.realsValid())
        return;
    emitted();
    const std::string name = m_object.text(2, "");
    if (!name.empty())
        m_builder.addBlock(name, m_object.integer(70, 0), QPointF(m_object.real(10, 0), m_object.real(20, 0)));
}

void Reader::readEndBlock()
{
    if (!m_object.realsValid())
        return;
    emitted();
    m_builder.endBlock();
}

void Reader::readInsert()
{
    if (!m_object.realsValid())
        return;
    emitted();
    ModelBuilder::Insert insert;
    insert.name = m_object.text(2, "");
    if (insert.name.empty())
        return;
    insert.position = QPointF(m_object.real(10, 0), m_object.real(20, 0));
    insert.sx = m_object.real(41, 1);
    insert.sy = m_object.real(42, 1);
    insert.angle = m_object.real(50, 0);
    insert.cols = m_object.integer(70, 1);
    insert.rows = m_object.integer(71, 1);
    insert.colSpacing = m_object.real(44, 0);
    insert.rowSpacing = m_object.real(45, 0);
    m_builder.setAttributes(attributesOf(m_object));
    m_builder.addInsert(insert);
}

// A table is drawn through its block of lines and texts, placed at its insertion point.
void Reader::readTable()
{
    const std::string_view *block = m_object.first(2);
    if (!block || trimmed(*block).empty() || !m_object.realsValid())
        return;
    emitted();
    ModelBuilder::Insert insert;
    insert.name = cleanText(*block);
    if (insert.name.empty())
        return;
    insert.position = m_object.pointOf(10);
    m_builder.setAttributes(commonAttributes(m_object));
    m_builder.addInsert(insert);
}

} // namespace dxf

void DxfModel::finish()
{
    for (DxfInsert &insert : inserts)
        insert.block = blockIndex.value(insert.name.toUpper(), -1);

    const auto resolve = [this](DxfBlock &block, bool inBlock) {
        std::erase_if(block.entities, [&](DxfEntity &e) {
            const DxfLayer *l = e.layer >= 0 && size_t(e.layer) < layers.size() ? &layers[size_t(e.layer)] : nullptr;
            if (l && (l->colour < 0 || l->frozen))
                return true;
            if (e.colour == 256) {
                // Inside a block, layer 0 stands for the layer of the insert; its colour comes
                // with the insert.
                if (inBlock && (!l || l->name == QLatin1String("0")))
                    e.colour = kDxfByBlock;
                else
                    e.colour = qint16(l ? std::abs(l->colour) : 7);
            } else if (e.colour < 0 || e.colour > 255) {
                e.colour = 7;
            }
            if (e.weight == kDxfWeightByLayer)
                e.weight = inBlock && (!l || l->name == QLatin1String("0")) ? kDxfWeightByBlock
                                                                              : (l ? l->weight : kDxfWeightDefault);
            if (e.linetype == kDxfLinetypeByLayer)
                e.linetype = inBlock && (!l || l->name == QLatin1String("0")) ? kDxfLinetypeByBlock
                                                                                : (l ? l->linetype : kDxfContinuous);
            return false;
        });
    };
    resolve(modelSpace, false);
    for (DxfBlock &block : blocks)
        resolve(block, true);

    entityCount = int(modelSpace.entities.size());
    for (const DxfBlock &block : blocks)
        entityCount += int(block.entities.size());
    hasExtents = computeDxfExtents(*this, &extents);
}

std::optional<DxfDrawing> readDxf(const QByteArray &data, QString *error, const QString &imageFolder)
{
    const auto fail = [error](const QString &message) -> std::optional<DxfDrawing> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QByteArray text;
    if (dxf::isBinaryDxf(data)) {
        QString problem;
        text = dxf::binaryDxfToText(data, &problem);
        if (text.isEmpty())
            return fail(problem);
    }
    const QByteArray &groups = text.isEmpty() ? data : text;
    const std::string_view stream(groups.constData(), size_t(groups.size()));

    DxfDrawing drawing;
    auto reader = std::make_unique<dxf::Reader>(stream, drawing.model());
    const auto walk = [&] {
        try {
            reader->run();
        } catch (const std::exception &) {
            // Out of memory or the like: keep what was read.
        }
    };
    walk();
    if (reader->needsSecondWalk()) {
        const dxf::ReaderPresets presets = reader->presets();
        drawing = DxfDrawing();
        reader = std::make_unique<dxf::Reader>(stream, drawing.model(), &presets);
        walk();
    }
    reader->placeImages(imageFolder);
    DxfModel &model = drawing.model();
    model.finish();
    if (model.entityCount == 0 && !reader->sawSection())
        return fail(QStringLiteral("not a DXF drawing"));
    // A drawing with nothing to show would be a picture of one pixel: say so instead.
    if (!model.hasExtents)
        return fail(QStringLiteral("the DXF drawing holds nothing that can be drawn"));
    if (error)
        error->clear();
    return drawing;
}

} // namespace ecat::picture
