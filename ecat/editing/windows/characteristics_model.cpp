/*
 * A table model of an item's characteristic rows, in six text columns with Russian and English
 * pairs; edits go straight to the store. load resets the whole model from characteristicsOf.
 * setData writes one cell through the matching store function, then reads every row again: it
 * replaces the rows in place when their count is unchanged and falls back to load otherwise. Store
 * errors do not leave this class; they go to the refusal callback, and the call reports false or
 * leaves the grid empty.
 */
#include "editing/windows/characteristics_model.h"

#include "store/store.h"
#include "store/store_error.h"

namespace ecat::editing {

CharacteristicsModel::CharacteristicsModel(store::Store &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store)
{
}

void CharacteristicsModel::load(const QString &itemKey)
{
    QVector<CharacteristicRow> rows;
    try {
        // An empty key means no item, so the grid empties without a query.
        rows = itemKey.isEmpty() ? QVector<CharacteristicRow>() : characteristicsOf(m_store, itemKey);
    } catch (const store::StoreError &error) {
        // After an error, rows stays empty, so the reset below shows an empty grid under the new
        // key.
        refuse(error.message());
    }
    beginResetModel();
    m_key = itemKey;
    m_rows = std::move(rows);
    endResetModel();
}

void CharacteristicsModel::refuse(const QString &message) const
{
    // Without a refusal callback, the message is dropped.
    if (m_refusal)
        m_refusal(message);
}

bool CharacteristicsModel::copyValueToEnglish(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    try {
        // The store call decides whether anything was copied. False leaves the cached row as it is
        // and emits nothing.
        if (!editing::copyValueToEnglish(m_store, m_key, m_rows[row].har))
            return false;
    } catch (const store::StoreError &error) {
        refuse(error.message());
        return false;
    }
    // The cached row copies the written value instead of reading it back, and only that row's
    // English value cell is announced.
    m_rows[row].valueEn = m_rows[row].value;
    Q_EMIT dataChanged(index(row, ZnachEn), index(row, ZnachEn));
    return true;
}

int CharacteristicsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CharacteristicsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CharacteristicsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CharacteristicRow &row = m_rows[index.row()];
    switch (index.column()) {
    case NameHar: return row.name;
    case NameHarEn: return row.nameEn;
    case Znach: return row.value;
    case ZnachEn: return row.valueEn;
    case NameEdIzm: return row.unit;
    case NameEdIzmEn: return row.unitEn;
    }
    return {};
}

bool CharacteristicsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text writes nothing and emits no edited signal; for example, committing a cell
    // editor without typing does nothing.
    if (text == data(index, Qt::EditRole).toString())
        return false;
    // Names and units are written per characteristic (har), while values are written per item key
    // and characteristic.
    const int har = m_rows[index.row()].har;
    try {
        switch (index.column()) {
        case NameHar: setCharacteristicName(m_store, har, text); break;
        case NameHarEn: setCharacteristicNameEn(m_store, har, text); break;
        case Znach: setValue(m_store, m_key, har, text); break;
        case ZnachEn: setValueEn(m_store, m_key, har, text); break;
        case NameEdIzm:
        case NameEdIzmEn:
            // Both unit columns go through one call, and the flag picks the English unit. False
            // means the unit was not accepted; the user is told with unknownUnitMessage and the
            // cell keeps its old text.
            if (!setCharacteristicUnit(m_store, har, text, index.column() == NameEdIzmEn)) {
                refuse(unknownUnitMessage());
                return false;
            }
            break;
        default: return false;
        }
    } catch (const store::StoreError &error) {
        refuse(error.message()); // nothing was written
        return false;
    }
    // A name or unit belongs to the characteristic: read every row again. The rows change in
    // place, not by a reset, which would take the cell editor from the grid while it commits.
    QVector<CharacteristicRow> rows;
    try {
        // If this read fails, rows stays empty. Its size then differs from the grid's, which held
        // the edited row, so load below reads once more.
        rows = characteristicsOf(m_store, m_key);
    } catch (const store::StoreError &error) {
        refuse(error.message());
    }
    if (rows.size() == m_rows.size()) {
        m_rows = std::move(rows);
        // Every cell is announced, because a changed name or unit may show on several rows; for
        // example, a unit renamed on row 2 may also appear on row 5.
        Q_EMIT dataChanged(this->index(0, 0), this->index(rowCount() - 1, ColumnCount - 1));
    } else {
        // A changed row count cannot be patched in place, so the model is reset.
        load(m_key);
    }
    // The row number is the edited row's number as it was before the rows were read again.
    Q_EMIT edited(index.row());
    return true;
}

Qt::ItemFlags CharacteristicsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant CharacteristicsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Наименование", "Наименование (Англ.)", "Значение", "Значение (Англ.)",
                                         "Ед. изм.", "Ед.изм.(Англ.)"};
    // Sections outside 0 to 5 get no title.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

} // namespace ecat::editing
