#include "cli/tree_listing.h"

#include "browser/tree_data.h"
#include "store/row_reader.h"

#include <QIODevice>
#include <QLocale>
#include <charconv>
#include <vector>

namespace ecat::cli {

namespace {

constexpr int kFirstText = 3; // the reader's columns before are Child, Parent and SortPoz
constexpr qsizetype kChunk = 1 << 20;

// A field as printRecord writes it: tabs and line breaks become blanks. Text that is not UTF-8
// (and a value of another type) goes the way of the rest of the program, through QString.
void appendField(QByteArray &to, const store::RowReader &reader, int column)
{
    QByteArrayView bytes = reader.textBytes(column);
    QByteArray converted;
    if (bytes.isEmpty() && !reader.isNull(column)) {
        converted = reader.text(column).toUtf8();
        bytes = converted;
    } else if (!bytes.isValidUtf8()) {
        converted = QString::fromUtf8(bytes).toUtf8();
        bytes = converted;
    }
    const qsizetype start = to.size();
    to.append(bytes);
    for (qsizetype i = start; i < to.size(); ++i)
        if (to[i] == '\t' || to[i] == '\r' || to[i] == '\n')
            to[i] = ' ';
}

void appendNumber(QByteArray &to, int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    to.append(digits, end - digits);
}

// Raw bytes go straight to the stream's device, after what the stream holds; a stream on a
// string takes them as text.
void write(QTextStream &out, const QByteArray &bytes)
{
    if (QIODevice *device = out.device()) {
        out.flush();
        device->write(bytes);
    } else {
        out << QString::fromUtf8(bytes);
    }
}

} // namespace

void printTree(store::Store &store, const QString &treeTable, bool english, QTextStream &out, QTextStream &err)
{
    // One arena of the rows' records: name, designation, Kol, GZak, KZak, tab-separated.
    QByteArray records;
    std::vector<qsizetype> startOf;
    const QString columns = english ? QStringLiteral("NameSysEn, OboznEn, Kol, GZak, KZak")
                                    : QStringLiteral("NameSys, Obozn, Kol, GZak, KZak");
    const browser::TreePlaces tree =
        browser::TreePlaces::load(store, treeTable, columns, [&](const store::RowReader &reader, int) {
            startOf.push_back(records.size()); // rows come in the order of their indexes
            for (int c = kFirstText; c < kFirstText + 3; ++c) {
                appendField(records, reader, c);
                records.append('\t');
            }
            records.append(reader.boolean(kFirstText + 3) ? '1' : '0');
            records.append('\t');
            if (!reader.isNull(kFirstText + 4))
                records.append(QString::number(reader.value(kFirstText + 4).toDouble(), 'f',
                                               QLocale::FloatingPointShortest).toUtf8());
        });
    startOf.push_back(records.size());
    for (const QString &problem : browser::treeProblems(tree, english))
        err << problem << '\n';

    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    for (const browser::TreeData::Visit &visit : tree.displayOrder()) {
        const browser::TreePlace &row = tree.places()[visit.row];
        appendNumber(chunk, visit.depth);
        chunk.append('\t');
        appendNumber(chunk, row.child);
        chunk.append('\t');
        appendNumber(chunk, row.parent);
        chunk.append('\t');
        chunk.append(records.constData() + startOf[visit.row], startOf[visit.row + 1] - startOf[visit.row]);
        chunk.append('\n');
        if (chunk.size() >= kChunk) {
            write(out, chunk);
            chunk.resize(0);
        }
    }
    write(out, chunk);
}

} // namespace ecat::cli
