// The splash: a framed window with the logo, the product name, its version and the company.
#include "frmSplash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "Geodesy.h"
#include "MsgBox.h"
#include "frmAbout.h"

#ifndef ORV_VERSION
#define ORV_VERSION "0.0.0"
#endif

namespace orv {
namespace {
constexpr int kTwips = 15;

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

// The partner's picture: the logo on a white card with a green band.
QPixmap DrawPartnerPicture(const QPixmap& logo) {
    QPixmap pm(55, 92);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.fillRect(0, 70, 55, 22, QColor(0, 120, 60));
    p.drawPixmap(QRect(4, 10, 47, 47), logo);
    return pm;
}

// A font of the platform's family, `points` of the design's 8.25-point base scaled to the
// platform's own size, so the splash grows with the user's font.
QFont DesignFont(const QFont& base, double points, int weight) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * points / 8.25);
    f.setWeight(QFont::Weight(weight));
    return f;
}
}  // namespace

QVersionNumber ProgramVersion() {
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (v.isNull()) v = QVersionNumber::fromString(QStringLiteral(ORV_VERSION));
    return v;
}

frmSplash::frmSplash(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::WindowStaysOnTopHint) {
    setObjectName("frmSplash");
    logo_ = DrawLogo();
    const QFont base = font();

    logoLabel = new QLabel(this);
    logoLabel->setPixmap(logo_);
    partnerPicture = new QLabel(this);
    partnerPicture->setPixmap(DrawPartnerPicture(logo_));
    productLabel = new QLabel(this);
    productLabel->setFont(DesignFont(base, 14.25, QFont::Bold));
    versionLabel = new QLabel(this);
    versionLabel->setFont(DesignFont(base, 9.75, QFont::Bold));
    companyLabel = new QLabel(this);
    companyLabel->setFont(DesignFont(base, 9.75, QFont::Black));
    QPalette grey = companyLabel->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    companyLabel->setPalette(grey);

    const QVersionNumber v = ProgramVersion();
    companyLabel->setText(VersionCompany);
    versionLabel->setText(QStringLiteral("Version %1.%2").arg(v.majorVersion()).arg(v.minorVersion()));
    productLabel->setText(VersionProduct.isEmpty() ? AppTitle() : VersionProduct);
    if (PartnerEdition) {
        logoLabel->hide();
        productLabel->setText(productLabel->text() + QLatin1Char('\n') + AppTitle());
        versionLabel->setText(versionLabel->text() + QStringLiteral("\n visit ") + PartnerSiteAddress());
        QPalette white = palette();
        white.setColor(QPalette::Window, QColor(255, 255, 255));
        setPalette(white);
    } else {
        partnerPicture->hide();
    }

    // The design's places: the pictures in a left column, the texts from 1440 twips on, one
    // under another, all inside the 5-pixel frame.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(600 / kTwips, 360 / kTwips, 600 / kTwips, 360 / kTwips);
    row->setSpacing(0);
    auto* pictures = new QVBoxLayout;
    pictures->addStretch();
    pictures->addWidget(logoLabel, 0, Qt::AlignCenter);
    pictures->addWidget(partnerPicture, 0, Qt::AlignCenter);
    pictures->addStretch();
    row->addLayout(pictures);
    row->addSpacing(240 / kTwips);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(fontMetrics().height() / 2);
    texts->addStretch();
    texts->addWidget(productLabel);
    texts->addWidget(versionLabel);
    texts->addWidget(companyLabel);
    texts->addStretch();
    row->addLayout(texts, 1);
    setMinimumSize(7230 / kTwips, 3015 / kTwips);
    setAutoFillBackground(true);
    adjustSize();
    // Centred on the screen.
    if (QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(palette().color(QPalette::WindowText), 5);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int inset = 120 / kTwips;
    p.drawRect(QRectF(rect()).adjusted(inset + 2.5, inset + 2.5, -inset - 2.5, -inset - 2.5));
}

}  // namespace orv
