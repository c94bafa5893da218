/*
 * Table model over the order header lines kept in the store, with name, text and print columns.
 * Each add, edit, delete and move goes to the store first. The cached m_lines is then changed with
 * the matching begin/end or dataChanged signals, so the view and the store stay alike. A move
 * reloads the whole list because the store decides the new order.
 */
#include "orders/windows/header_lines_model.h"

#include "resources/ui_text.h"

namespace ecat::orders {

namespace {

// Text ids for the column captions, listed in column order.
enum Text { NameCaption = 93, TextCaption = 94, PrintCaption = 95 };

} // namespace

HeaderLinesModel::HeaderLinesModel(store::Store &store, bool english, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_english(english)
{
    reload();
}

void HeaderLinesModel::reload()
{
    beginResetModel();
    m_lines = headerLines(m_store);
    endResetModel();
}

int HeaderLinesModel::addLine()
{
    // The line is created in the store first, so it carries its stored id before it is appended at
    // the end of the view.
    const HeaderLine line = addHeaderLine(m_store);
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(line);
    endInsertRows();
    return row;
}

void HeaderLinesModel::deleteLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // The line is removed from the store by its id before its row leaves the view; a row out of
    // range does nothing.
    deleteHeaderLine(m_store, m_lines[row].id);
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

int HeaderLinesModel::moveLine(int row, int step)
{
    // With no lines nothing is moved and -1 is returned; otherwise the store moves the line and a
    // full reset shows the new order.
    if (m_lines.isEmpty())
        return -1;
    const int target = moveHeaderLine(m_store, row, step);
    reload();
    return target;
}

int HeaderLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int HeaderLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HeaderLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const HeaderLine &line = m_lines[index.row()];
    // The print column answers only the check-state role; its display role is empty.
    if (role == Qt::CheckStateRole && index.column() == PrintColumn)
        return line.print ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case NameColumn: return line.name;
    case TextColumn: return line.text;
    default: return {};
    }
}

bool HeaderLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return false;
    // The edit is made on a copy and stored before the cache is replaced, so if saveHeaderLine
    // throws, the shown line stays as it was.
    HeaderLine line = m_lines[index.row()];
    if (index.column() == PrintColumn && role == Qt::CheckStateRole)
        line.print = value.toInt() == Qt::Checked;
    else if (index.column() == NameColumn && role == Qt::EditRole)
        line.name = value.toString().left(kHeaderTextLength);
    else if (index.column() == TextColumn && role == Qt::EditRole)
        line.text = value.toString().left(kHeaderTextLength);
    else
        return false;
    saveHeaderLine(m_store, line);
    m_lines[index.row()] = line;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags HeaderLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == PrintColumn)
        flags |= Qt::ItemIsUserCheckable;
    else
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant HeaderLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const resources::UiLanguage language = m_english ? resources::UiLanguage::English : resources::UiLanguage::Russian;
    static const int kCaptions[] = {NameCaption, TextCaption, PrintCaption};
    return section >= 0 && section < ColumnCount ? resources::UiText(kCaptions[section], language) : QVariant();
}

} // namespace ecat::orders
