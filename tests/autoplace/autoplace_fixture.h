/*
 * Fixture for automatic positions: after the illustration fixture's SetUp it writes drawing 7 as a
 * DXF file into the pictures folder, points drawing 7's RisLink row at that file, and loads the
 * picture once for every test. positions() lists drawing 7's rows as "child number", and
 * dropPositions() empties the positions table.
 */
#pragma once

#include "browser/illustration.h"
#include "illustration_fixture.h"
#include "picture/dxf_writer.h"
#include "picture/picture.h"

#include <QFile>

namespace ecat::test {

// The axle's drawing 7 as a DXF drawing with two callouts: "М8" (the bolt's designation) and
// "2" (the nut is the axle's second child), each with a leader.
class AutoPositionsTest : public test::IllustrationFixture {
protected:
    void SetUp() override
    {
        IllustrationFixture::SetUp();
        picture::DxfWriter w;
        // The closed polyline frames a 200 × 100 sheet; the two circles stand for the parts.
        w.setColour(7);
        w.polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, true);
        w.circle({80, 25}, 8);
        w.circle({120, 75}, 8);
        w.text({40, 60}, 5, QStringLiteral("М8"), 0, picture::DxfWriter::HAlign::Centre, picture::DxfWriter::VAlign::Middle);
        // The bolt's leader runs from beside its text at (40, 60) to the first circle's centre
        // (80, 25), where the proposal is expected to point.
        w.line({48, 56}, {80, 25});
        w.text({160, 40}, 5, QStringLiteral("2"), 0, picture::DxfWriter::HAlign::Centre, picture::DxfWriter::VAlign::Middle);
        w.line({156, 44}, {120, 75});
        drawingPath = pictures + QStringLiteral("/R7.dxf");
        QFile file(drawingPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(w.toDxf());
        file.close();
        // The stored path is kept in the catalog's relative form with backslashes.
        store.exec(QStringLiteral("UPDATE RisLink SET PathRis = :path WHERE NmRis = 7"),
                   {{QStringLiteral("path"), QStringLiteral("..\\Ris\\R7.dxf")}});
        // The picture is loaded once, so tests compare points against the same natural size the
        // proposals were computed in.
        drawing = picture::loadPicture(drawingPath).picture;
        ASSERT_TRUE(drawing);
    }

    QStringList positions()
    {
        QStringList rows;
        for (const browser::Position &p : browser::positionsOf(store, tables, 7))
            rows << QStringLiteral("%1 %2").arg(p.child.value_or(0)).arg(p.number);
        return rows;
    }

    // Every row of the positions table is deleted, not only those of drawing 7.
    void dropPositions() { store.exec(QStringLiteral("DELETE FROM %1").arg(tables.positions)); }

    QString drawingPath;
    std::shared_ptr<const picture::Picture> drawing;
};

} // namespace ecat::test
