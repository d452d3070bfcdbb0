// The About window: the program's title, version and description, two web addresses opened in the
// desktop's browser, and the platform's system information viewer.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

class QPushButton;

namespace orv {

// A web address shown as a link: blue, bold and underlined; red while the mouse button is held.
class AboutLink : public QLabel {
    Q_OBJECT
public:
    explicit AboutLink(QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);

    QLabel* titleLabel = nullptr;          // lblTitle
    QLabel* versionLabel = nullptr;        // lblVersion
    QLabel* descriptionLabel = nullptr;    // lblDescription
    AboutLink* firstLink = nullptr;        // Label1: the product site (the partner's in that edition)
    AboutLink* secondLink = nullptr;       // Label2: the author's page (empty in the partner edition)
    QPushButton* okButton = nullptr;       // cmdOK
    QPushButton* sysInfoButton = nullptr;  // cmdSysInfo

    // Minimises the main window so that the browser comes to the front, opens the address and closes.
    void openLink(const AboutLink* link);
    void showSystemInfo();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The web addresses of the build.
QString ProductSiteAddress();
QString AuthorPageAddress();
QString PartnerSiteAddress();

// The platform's system information viewer found on the search path; empty when there is none.
QString SystemInfoViewer();

// Help > About: modal over the main window, which is shown and activated again afterwards.
void ShowAbout();

}  // namespace orv
