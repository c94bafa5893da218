#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;

namespace ecat::prices {

// The name prompt: one name for a price type, or a Russian and an English name for a catalog.
class TfrmNewPrice : public QDialog {
    Q_OBJECT
public:
    enum class Mode { PriceTypeName, TwoNames };

    explicit TfrmNewPrice(Mode mode, QWidget *parent = nullptr);

    QString priceName() const;
    QString russianName() const;
    QString englishName() const;
    QLineEdit *edNewPrice() const { return m_single; }
    QLineEdit *EdtRus() const { return m_russian; }
    QLineEdit *EdtEng() const { return m_english; }

private:
    QLineEdit *m_single = nullptr;
    QWidget *m_twoNames = nullptr;
    QLineEdit *m_russian = nullptr;
    QLineEdit *m_english = nullptr;
};

} // namespace ecat::prices
