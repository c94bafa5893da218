#include "autoplace/callout_finder.h"
#include "autoplace/dark_map.h"
#include "autoplace/leader_trace.h"
#include "autoplace/position_matching.h"
#include "autoplace/raster_callouts.h"
#include "picture/dxf_writer.h"
#include "picture/picture.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace ecat;
using autoplace::FoundText;

namespace {

TEST(CalloutKey, IgnoresSpacesAndCaseAndTakesCyrillicLookalikesAsLatin)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        bool same;
    } cases[] = {
        {u"М8", u"M8", true},          // Cyrillic and Latin M
        {u"ав-12.3", u"AB - 12.3", true},
        {u"БГ-1", u"bg-1", false},      // Б and Г have no Latin twins
        {u"12", u"1 2", true},
        {u"12", u"12.", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(autoplace::calloutKey(QString::fromUtf16(c.a)) == autoplace::calloutKey(QString::fromUtf16(c.b)), c.same)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

FoundText text(const QString &t, QPointF centre, std::optional<QPointF> pointed = {}, double score = 1)
{
    FoundText f;
    f.text = t;
    f.box = QRectF(centre - QPointF(10, 8), QSizeF(20, 16));
    f.attach = f.pointed = centre;
    if (pointed) {
        f.hasLeader = true;
        f.pointed = *pointed;
        f.attach = centre + QPointF(-12, 0);
    }
    f.score = score;
    return f;
}

QList<editing::WorkTreeRow> children()
{
    return {{11, 10, QStringLiteral("Болт"), QStringLiteral("М8"), {}, 1.0},
            {12, 10, QStringLiteral("Гайка"), QStringLiteral("_"), {}, 1.0},
            {13, 10, QStringLiteral("Шайба"), QStringLiteral("1"), {}, 1.0}};
}

TEST(CalloutMatching, DesignationsComeFirstThenLeadersAndEveryTextServesOneChild)
{
    const QList<FoundText> texts{
        text(QStringLiteral("2"), {300, 300}),                      // child 12 by number, no leader
        text(QStringLiteral("2"), {500, 300}, QPointF(400, 380)),  // the same number with a leader wins
        text(QStringLiteral("1"), {100, 100}, QPointF(60, 60)),    // child 13's designation beats child 11's number
        text(QStringLiteral("M8"), {700, 500}, QPointF(650, 560), 0.5),
        text(QStringLiteral("999"), {50, 50}, QPointF(20, 20)),    // nobody's
    };
    const autoplace::Matching m = autoplace::matchCallouts(texts, children(), QSize(800, 600));
    ASSERT_EQ(m.proposals.size(), 3);
    EXPECT_TRUE(m.missed.isEmpty());
    QHash<int, autoplace::Proposal> byChild;
    for (const autoplace::Proposal &p : m.proposals)
        byChild[p.item.child] = p;
    EXPECT_EQ(byChild[11].label, QStringLiteral("М8")); // the catalog's designation, not the drawing's spelling
    EXPECT_EQ(QPoint(byChild[11].x1, byChild[11].y1), QPoint(650, 560));
    EXPECT_DOUBLE_EQ(byChild[11].score, 0.5);
    EXPECT_EQ(byChild[12].label, QStringLiteral("2"));
    EXPECT_EQ(QPoint(byChild[12].x1, byChild[12].y1), QPoint(400, 380));
    EXPECT_EQ(byChild[13].label, QStringLiteral("1"));
    EXPECT_EQ(QPoint(byChild[13].x1, byChild[13].y1), QPoint(60, 60));
}

TEST(CalloutMatching, ChildrenWithoutATextAreListedAndTheLabelCoversTheText)
{
    const QList<FoundText> texts{text(QStringLiteral("м8"), {100, 100}, QPointF(40, 160)),
                                 text(QStringLiteral("2"), {700, 550})};
    const autoplace::Matching m = autoplace::matchCallouts(texts, children(), QSize(800, 600));
    ASSERT_EQ(m.proposals.size(), 2);
    ASSERT_EQ(m.missed.size(), 1);
    EXPECT_EQ(m.missed.first().child, 13);
    // Pointed down-left of the text: the label starts at the text's left edge and goes up from
    // its bottom, as positions are drawn.
    const autoplace::Proposal &led = m.proposals[0];
    EXPECT_EQ(QPoint(led.x2, led.y2), QPoint(90, 108));
    EXPECT_LE(led.x1, led.x2);
    EXPECT_GE(led.y1, led.y2);
    // Without a leader the pointed place is the text's centre and the label is never the same point.
    const autoplace::Proposal &plain = m.proposals[1];
    EXPECT_EQ(QPoint(plain.x1, plain.y1), QPoint(700, 550));
    EXPECT_NE(QPoint(plain.x1, plain.y1), QPoint(plain.x2, plain.y2));
}

// A DXF callout whose leader is two separate lines (a shoulder and a slope), next to a line of
// the drawing that passes the text without ending there. The natural size is 2000 × 1000 with a
// margin of 4 pixels.
TEST(VectorCallouts, ALeaderMadeOfSeveralLinesIsFollowedToItsFarEnd)
{
    picture::DxfWriter w;
    w.setColour(7);
    w.polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true); // the sheet
    w.text({50, 50}, 4, QStringLiteral("7"), 0, picture::DxfWriter::HAlign::Centre, picture::DxfWriter::VAlign::Middle);
    w.line({53, 50}, {70, 50});   // shoulder from beside the text
    w.line({70, 50}, {120, 20});  // slope to the part
    w.line({30, 58}, {80, 58});   // passes above the text, ends far from it
    w.text({150, 80}, 4, QStringLiteral("8")); // no line near it
    const picture::LoadedPicture loaded = picture::loadPictureData(w.toDxf(), QStringLiteral("a.dxf"));
    ASSERT_TRUE(loaded);
    const QList<FoundText> found = autoplace::findCallouts(*loaded.picture);
    ASSERT_EQ(found.size(), 2);
    const QSize n = loaded.picture->naturalSize();
    const double scale = std::min((n.width() - 8) / 200.0, (n.height() - 8) / 100.0);
    const auto natural = [n, scale](QPointF p) {
        return QPointF(n.width() / 2.0 + (p.x() - 100) * scale, n.height() / 2.0 - (p.y() - 50) * scale);
    };
    EXPECT_EQ(found[0].text, QStringLiteral("7"));
    EXPECT_TRUE(found[0].hasLeader);
    EXPECT_LT(QLineF(found[0].pointed, natural({120, 20})).length(), 3);
    EXPECT_EQ(found[1].text, QStringLiteral("8"));
    EXPECT_FALSE(found[1].hasLeader);
    EXPECT_LT(QLineF(found[1].pointed, found[1].box.center()).length(), 0.5);
}

// Leaders on a small painted scan: found through a gap and up to where they end on a part's
// outline; a line running past the text is no leader.
TEST(LeaderTrace, FollowsALeaderAwayFromTheTextAndIgnoresLinesRunningPast)
{
    QImage image(400, 300, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(132, 106), QPointF(300, 200)); // leader, starting a little off the text box
        p.drawLine(QPointF(250, 240), QPointF(350, 160)); // the part's outline it ends on
        p.drawLine(QPointF(20, 60), QPointF(380, 60));    // runs past the text above it
    }
    const QRectF box(100, 85, 24, 30);
    const autoplace::DarkMap map = autoplace::darkPixels(image, 128);
    const std::optional<autoplace::TracedLeader> leader = autoplace::traceLeader(map, box, 30);
    ASSERT_TRUE(leader);
    EXPECT_LT(QLineF(leader->end, QPointF(300, 200)).length(), 6);
    EXPECT_LT(QLineF(leader->attach, QPointF(132, 106)).length(), 4);

    QImage past(400, 300, QImage::Format_Grayscale8);
    past.fill(255);
    {
        QPainter p(&past);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(20, 75), QPointF(380, 75));
    }
    EXPECT_FALSE(autoplace::traceLeader(autoplace::darkPixels(past, 128), box, 30));
}

// A small scan with codes in both alphabets: Latin letters without a Cyrillic twin are read as
// Latin, Cyrillic ones as Cyrillic, each with its leader.
TEST(RasterCallouts, ReadsLatinAndCyrillicCodesAndFollowsTheirLeaders)
{
    QImage image(900, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    const struct {
        const char16_t *text;
        QPointF at;
        QPointF pointed;
    } callouts[] = {{u"RS-12", {100, 100}, {330, 300}}, {u"ЖД-7", {600, 120}, {520, 330}}, {u"45", {700, 380}, {560, 440}}};
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        p.setFont(font);
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(QPointF(420, 360), 110, 80); // the part the leaders point at
        for (const auto &c : callouts) {
            const QRectF box = p.boundingRect(QRectF(c.at, QSizeF(400, 60)), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf16(c.text));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf16(c.text));
            // From a few pixels off the text's box, towards the part.
            const QPointF d = c.pointed - box.center();
            const double t = std::min((box.width() / 2 + 8) / std::abs(d.x()), (box.height() / 2 + 8) / std::abs(d.y()));
            const QPointF start = box.center() + d * t;
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(start, c.pointed);
            p.setPen(QPen(Qt::black, 3));
        }
    }
    QString error;
    // As the drawing's children would have them: the codes are what the reading is hoped to give.
    const QList<FoundText> found = autoplace::rasterCallouts(image, &error, [](const QString &text) {
        return QStringList{QStringLiteral("RS-12"), QStringLiteral("ЖД-7"), QStringLiteral("45")}.contains(text);
    });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList read;
    for (const FoundText &f : found)
        read << f.text;
    for (const auto &c : callouts) {
        const QString text = QString::fromUtf16(c.text);
        const auto hit = std::find_if(found.begin(), found.end(), [&](const FoundText &f) { return f.text == text; });
        ASSERT_NE(hit, found.end()) << text.toStdString() << " among " << read.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(hit->source, autoplace::CalloutSource::Ocr);
        EXPECT_TRUE(hit->hasLeader) << text.toStdString();
        EXPECT_LT(QLineF(hit->pointed, c.pointed).length(), 0.02 * std::hypot(900, 500)) << text.toStdString();
    }
}

} // namespace
