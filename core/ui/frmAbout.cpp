// The About window.
#include "frmAbout.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "Geodesy.h"
#include "MsgBox.h"
#include "frmMain.h"
#include "frmSplash.h"

#ifndef ORV_PRODUCT_SITE
// A build may define any of these three macros itself. The value has to be a string literal, since
// QStringLiteral turns it into UTF-16 at compile time.
#define ORV_PRODUCT_SITE "https://orvesa.example.org/"
#endif
#ifndef ORV_AUTHOR_PAGE
#define ORV_AUTHOR_PAGE "https://orvesa.example.org/author.html"
#endif
#ifndef ORV_PARTNER_SITE
#define ORV_PARTNER_SITE "https://partner.orvesa.example.org/"
#endif

namespace orv {

QString ProductSiteAddress() {
    return QStringLiteral(ORV_PRODUCT_SITE);
}
QString AuthorPageAddress() {
    return QStringLiteral(ORV_AUTHOR_PAGE);
}
QString PartnerSiteAddress() {
    return QStringLiteral(ORV_PARTNER_SITE);
}

QString SystemInfoViewer() {
    // The desktops' own viewers, the most specific first.
    for (const char* name : {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor", "lshw-gtk"}) {
        // findExecutable gives an empty path for a name that is not on the search path, so the
        // first one installed wins: with both kinfocenter and gnome-system-monitor present,
        // kinfocenter is returned.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return QString();
}

AboutLink::AboutLink(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
    setCursor(Qt::UpArrowCursor);
    // The address is shown as written; clicks are handled by the mouse handlers below, not by
    // QLabel's rich text links.
    setTextFormat(Qt::PlainText);
}

void AboutLink::mousePressEvent(QMouseEvent* e) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(pal);
    QLabel::mousePressEvent(e);
}

void AboutLink::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // A press that is dragged off the label and released elsewhere runs nothing. The test of
    // onClick matters because calling an empty std::function throws.
    if (rect().contains(e->position().toPoint()) && onClick) onClick();
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("frmAbout");
    if (owner) setWindowIcon(owner->window()->windowIcon());
    setWindowTitle(QStringLiteral("About ") + AppTitle());

    titleLabel = new QLabel(AppTitle(), this);
    QFont title = titleLabel->font();
    title.setBold(true);
    titleLabel->setFont(title);
    // Parts the version number lacks read as 0, so 3.2 is shown as "Version 3.2.0".
    const QVersionNumber v = ProgramVersion();
    versionLabel = new QLabel(
        QStringLiteral("Version %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion()),
        this);
    QString description = VersionDescription;
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    descriptionLabel = new QLabel(description, this);
    firstLink = new AboutLink(this);
    secondLink = new AboutLink(this);
    // In the partner edition the second link stays without text and hidden, so its handler set
    // below cannot be clicked.
    if (PartnerEdition) {
        firstLink->setText(PartnerSiteAddress());
        secondLink->hide();
    } else {
        firstLink->setText(ProductSiteAddress());
        secondLink->setText(AuthorPageAddress());
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    sysInfoButton = new QPushButton(QStringLiteral("&System Info..."), this);
    // Without auto-default the button ignores Enter even when it has the focus; the key then
    // reaches keyPressEvent, which closes the window. Space still presses it.
    sysInfoButton->setAutoDefault(false);

    auto* texts = new QVBoxLayout;
    texts->addWidget(titleLabel);
    texts->addSpacing(fontMetrics().height());
    texts->addWidget(versionLabel);
    texts->addWidget(descriptionLabel);
    texts->addSpacing(fontMetrics().height());
    texts->addWidget(firstLink);
    texts->addWidget(secondLink);
    texts->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(sysInfoButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(texts, 1);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addLayout(buttons);
    // A fixed window, at the size its texts need with the platform's font.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(sysInfoButton, &QPushButton::clicked, this, &frmAbout::showSystemInfo);
    // Capturing `this` is sound because the links are children of the dialog and do not outlive
    // it.
    firstLink->onClick = [this] { openLink(firstLink); };
    secondLink->onClick = [this] { openLink(secondLink); };
}

// The label's text is itself the address, put in lower case before it is opened, so an address set
// by the build has to work in lower case.
void frmAbout::openLink(const AboutLink* link) {
    if (frmMain* main = MainWindow()) main->showMinimized();
    // A browser that does not start is not reported: the window closes all the same.
    QDesktopServices::openUrl(QUrl(link->text().toLower()));
    // Closing ends the exec() in ShowAbout, which then goes on to its calls on the main window.
    close();
}

void frmAbout::showSystemInfo() {
    // Searched anew at each click. A missing viewer and one that fails to start give the same
    // message; one that starts is detached and outlives the program.
    const QString viewer = SystemInfoViewer();
    if (viewer.isEmpty() || !QProcess::startDetached(viewer, {}))
        MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), MsgButtons::Ok,
               MsgIcon::None);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ShowAbout() {
    frmMain* main = MainWindow();
    {
        // The inner block destroys the dialog before the main window is activated. With no main
        // window the dialog simply opens without an owner.
        frmAbout about(main);
        about.exec();
    }
    if (main) {
        main->show();
        main->activateWindow();
    }
}

}  // namespace orv
