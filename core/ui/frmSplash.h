// The splash window shown over the main window while the program starts.
#pragma once

#include <QPixmap>
#include <QVersionNumber>
#include <QWidget>

class QLabel;

namespace orv {

// The program's version numbers: the application's version, or the build's when none is set.
QVersionNumber ProgramVersion();

class frmSplash : public QWidget {
public:
    explicit frmSplash(QWidget* owner);
    // The edition's logo, also the main window's icon.
    QPixmap logo() const { return logo_; }

    QLabel* logoLabel = nullptr;       // picLogo
    QLabel* partnerPicture = nullptr;  // Image1, shown in the partner edition
    QLabel* productLabel = nullptr;    // lblProductName
    QLabel* versionLabel = nullptr;    // lblVersion
    QLabel* companyLabel = nullptr;    // lblCompany

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap logo_;
};

}  // namespace orv
