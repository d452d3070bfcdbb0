// The splash window shown over the main window while the program starts.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace orv {

class frmSplash : public QWidget {
public:
    explicit frmSplash(QWidget* owner);
    // The edition's logo, also the main window's icon.
    QPixmap logo() const { return logo_; }

private:
    QPixmap logo_;
};

}  // namespace orv
