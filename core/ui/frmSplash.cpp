// A simple splash: the logo and the program's version texts.
#include "frmSplash.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Geodesy.h"
#include "MsgBox.h"

namespace orv {
namespace {
QPixmap DrawLogo() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 56, 56);
    p.setPen(QPen(Qt::white, 3));
    // A mast with two waves.
    p.drawLine(32, 18, 32, 50);
    p.drawArc(QRectF(20, 10, 24, 24), 30 * 16, 120 * 16);
    p.drawArc(QRectF(12, 4, 40, 36), 40 * 16, 100 * 16);
    return pm;
}
}  // namespace

frmSplash::frmSplash(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::WindowStaysOnTopHint) {
    setObjectName("frmSplash");
    logo_ = DrawLogo();
    auto* row = new QHBoxLayout(this);
    auto* picLogo = new QLabel(this);
    picLogo->setObjectName("picLogo");
    picLogo->setPixmap(logo_);
    row->addWidget(picLogo);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(VersionProduct.isEmpty() ? AppTitle() : VersionProduct, this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    texts->addWidget(title);
    if (!VersionDescription.isEmpty()) texts->addWidget(new QLabel(VersionDescription, this));
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) texts->addWidget(new QLabel(QStringLiteral("Version ") + version, this));
    if (!VersionCompany.isEmpty()) texts->addWidget(new QLabel(VersionCompany, this));
    row->addLayout(texts);
    setAutoFillBackground(true);
    adjustSize();
    if (owner) {
        const QRect g = owner->geometry();
        move(g.center() - rect().center());
    }
}

}  // namespace orv
