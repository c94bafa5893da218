#pragma once

#include "picture/dxf_model_builder.h"
#include "picture/dxf_stream.h"
#include "picture/dxf_text.h"

#include <QLineF>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The DXF reader: walks the objects of the group stream once and turns each kind it draws into
// model entities. Its parts live by family: the walk, sections, tables, blocks and inserts in
// dxf_reader.cpp, lines and curves in dxf_read_lines.cpp, texts in dxf_read_text.cpp,
// dimensions and leaders in dxf_read_dimensions.cpp, hatches and wipeouts in
// dxf_read_hatch.cpp, raster images in dxf_read_images.cpp.
namespace ecat::picture::dxf {

inline constexpr int kMaxListPoints = 20'000;           // knots, fit and leader points of one entity
inline constexpr qint64 kMaxHatchSegments = 2'000'000;  // pattern pieces of all hatches together
inline constexpr int kMaxImages = 10'000;               // placed in one drawing

// What a first walk learnt that a second one needs from the start: the file's code page and its
// line types, for files that give them after the entities that use them.
struct ReaderPresets {
    std::string codePage;
    std::vector<std::pair<std::string, DxfLinetype>> linetypes;
};

class Reader {
public:
    Reader(std::string_view data, DxfModel &model, const ReaderPresets *presets = nullptr);

    void run();

    bool sawSection() const { return m_sawSection; }
    // True when texts or line types were read before the header or table that governs them:
    // the walk must be done again with presets().
    bool needsSecondWalk() const;
    ReaderPresets presets() const;

    // A raster image as placed: `definition` is the handle of its IMAGEDEF.
    struct PlacedImage {
        DxfImage image;
        std::string definition;
    };
    // Reads the files of the placed images from `folder` into the model.
    void placeImages(const QString &folder);

private:
    enum class Section { None, Header, Tables, Blocks, Entities, Other };
    using Handler = void (Reader::*)();

    // The walk (dxf_reader.cpp).
    bool flush();
    static Handler handlerOf(std::string_view type);
    void emitted(bool vertex = false);
    void closeBlock();
    void readHeader();
    void readLinetype();
    void addLinetype(const std::string &name, DxfLinetype linetype);
    void setCodePage(const std::string &codePage);
    void readLayer();
    void readBlock();
    void readEndBlock();
    void readInsert();
    void readTable();

    // Lines and curves (dxf_read_lines.cpp).
    void readPoint();
    void readLine();
    void readEndless();
    void readCircle();
    void readArc();
    void readEllipse();
    void readPolyline();
    void readVertex();
    void readSequenceEnd();
    void readFace();
    void readSolid();
    void readLwPolyline();
    void readSpline();
    void readMLine();
    void beginPolyface();
    void addPolyfaceVertex();
    void finishPolyface();
    // A closed or open polyline drawn for the object, of these vertices.
    void drawPolyline(const Attributes &attributes, const std::vector<QPointF> &points, bool closed,
                      ModelBuilder::Fill fill = ModelBuilder::Fill::None, bool image = false);

    // Texts (dxf_read_text.cpp).
    void readText();
    void readAttribute();
    void readMText();
    void drawMText(const Attributes &attributes, QPointF at, double height, int attachment,
                   std::optional<double> degrees, const std::string &text);

    // Dimensions, leaders and tolerances (dxf_read_dimensions.cpp).
    void readDimension();
    void drawDimensionGeometry();
    struct Sweep {
        double start = 0;
        double sweep = 0;
    };
    static double readableAngle(double radians);
    static std::optional<Sweep> sweepThrough(QPointF r1, QPointF r2, QPointF p);
    void drawDimensionArc(QPointF c, double radius, Sweep sweep, QPointF p1, QPointF p2, const Attributes &attributes);
    void readLeader();
    void readMultiLeader();
    void readTolerance();
    double arrowSize() const;
    double dimensionTextHeight() const;
    void drawLine(QPointF a, QPointF b, const Attributes &attributes);
    void drawArrow(QPointF tip, QPointF from, double size, const Attributes &attributes);

    // Hatches and wipeouts (dxf_read_hatch.cpp).
    void readHatch();
    void readWipeout();

    // Raster images (dxf_read_images.cpp).
    void readImageDefinition();
    void readImage();

    GroupScanner m_scanner;
    DxfModel &m_model;
    TextDecoder m_decoder;
    ModelBuilder m_builder;
    Object m_object;
    Section m_section = Section::None;
    bool m_presetCodePage = false;
    std::string m_codePage;
    bool m_codePageLate = false;   // the code page changed after a text needed it
    bool m_linetypeLate = false;   // a line type came after a lookup that missed
    std::vector<std::pair<std::string, DxfLinetype>> m_linetypes; // as written, for a second walk
    double m_arrowSize = 0; // $DIMASZ and $DIMSCALE; 0 when the header gives none
    double m_dimScale = 0;
    double m_textSize = 0;  // $DIMTXT
    std::set<std::string> m_blockNames; // upper case, as far as the file has come
    qint64 m_objects = 0;
    bool m_sawSection = false;
    bool m_blockOpen = false;
    bool m_afterVertex = false;
    bool m_polyface = false;
    Attributes m_polyfaceAttributes;
    std::vector<QPointF> m_meshPoints;
    std::vector<std::pair<int, int>> m_faceEdges;
    qint64 m_hatchSegments = 0;
    std::vector<PlacedImage> m_images;
    std::unordered_map<std::string, std::string> m_imageFiles; // IMAGEDEF handles (upper case) to file names
};

} // namespace ecat::picture::dxf
