#include "browser/windows/side_picture_window.h"

#include "picture/picture_view.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace ecat::browser {

SidePictureWindow::SidePictureWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setMinimumSize(250, 204);
    resize(320, 260);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(19);
    bar->setStyleSheet(QStringLiteral("background: rgb(64, 111, 96);"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_fit = new QToolButton(bar);
    m_fit->setObjectName(QStringLiteral("SpeedButton1"));
    m_fit->setFixedSize(19, 18);
    m_fit->setAutoRaise(true);
    m_fit->setText(QStringLiteral("1:1"));
    m_fit->setToolTip(QStringLiteral("Исходный размер"));
    barLayout->addWidget(m_fit);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    m_view = new picture::PictureView(this);
    m_view->setObjectName(QStringLiteral("ImgKO"));
    m_view->setBackgroundBrush(QColor(159, 175, 175));
    layout->addWidget(m_view, 1);
    connect(m_fit, &QToolButton::clicked, m_view, &picture::PictureView::fit);
}

bool SidePictureWindow::showPicture(const QString &path, QString *error)
{
    if (!m_view->load(path, error))
        return false;
    m_view->fit();
    return true;
}

void SidePictureWindow::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous())
        Q_EMIT closedByUser();
    QWidget::closeEvent(event);
}

} // namespace ecat::browser
