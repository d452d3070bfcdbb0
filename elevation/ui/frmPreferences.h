// "Internet options": download modes and folders of SRTM tiles, map sheets and aerial tiles, the
// SRTM server list of "internet.dat", and the web update check.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace orv {

// One SRTM tile server listed in "internet.dat".
struct SrtmServer {
    QString name;
    QString address;
    int16_t zip = 0;  // 1: the server holds zipped tiles
};
// The "srtm" lines of a server list, up to the first line that has not exactly four fields. A
// file that cannot be read gives an empty list.
std::vector<SrtmServer> ReadSrtmServerList(const QString& path);

class frmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit frmPreferences(QWidget* owner = nullptr);

    // Shows page k (0 SRTM, 1 Toporama, 2 Web update, 3 Terraserver) and remembers it for the run.
    void showPage(int k);
    void apply();

    std::array<QPushButton*, 4> pageButtons{};              // Command1(0..3)
    std::array<QGroupBox*, 4> pages{};                      // Frame1(0..3)
    QPushButton* applyButton = nullptr;                     // Command3
    QPushButton* cancelButton = nullptr;                    // Command5
    std::array<QRadioButton*, 3> srtmModeOptions{};         // Option2(0..2)
    QLineEdit* srtmFolderEdit = nullptr;                    // Text2
    QPushButton* srtmBrowseButton = nullptr;                // Command4
    QComboBox* srtmServerCombo = nullptr;                   // Combo1
    QLineEdit* srtmServerEdit = nullptr;                    // Text3
    QCheckBox* srtmZipCheck = nullptr;                      // Check2
    std::array<QRadioButton*, 3> toporamaModeOptions{};     // Option1(0..2): map sheets
    QLineEdit* toporamaFolderEdit = nullptr;                // Text1
    QPushButton* toporamaBrowseButton = nullptr;            // Command2
    QCheckBox* toporamaIndexCheck = nullptr;                // Check1 "Display index on picture"
    std::array<QRadioButton*, 3> terraserverModeOptions{};  // Option3(0..2): aerial tiles
    QLineEdit* terraserverFolderEdit = nullptr;             // Text4
    QPushButton* terraserverBrowseButton = nullptr;         // Command6
    QCheckBox* checkAtStartCheck = nullptr;                 // Check4
    QCheckBox* firstSiteCheck = nullptr;                    // Check5
    QCheckBox* secondSiteCheck = nullptr;                   // Check6

    const std::vector<SrtmServer>& servers() const { return servers_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void sourceChosen();
    void browse(int page, QLineEdit* box);

    std::vector<SrtmServer> servers_;
    QStackedWidget* pageStack_ = nullptr;
};

// The page shown last in this run (SRTM at first).
int LastInternetPage();
void ResetInternetOptions();  // tests

// What the two check boxes name after "Check at ": the address the web update check asks, or what
// the site is when the build names no address for it.
QString UpdateSiteAddress(int site);

// "&Internet" in the Options menu.
void RegisterInternetOptionsCommand();

}  // namespace orv
