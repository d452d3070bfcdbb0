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

    std::array<QPushButton*, 4> Command1{};  // page buttons
    std::array<QGroupBox*, 4> Frame1{};
    QPushButton* Command3 = nullptr;         // Apply
    QPushButton* Command5 = nullptr;         // Cancel
    std::array<QRadioButton*, 3> Option2{};  // SRTM download mode
    QLineEdit* Text2 = nullptr;              // SRTM local folder
    QPushButton* Command4 = nullptr;
    QComboBox* Combo1 = nullptr;             // server list
    QLineEdit* Text3 = nullptr;              // server address
    QCheckBox* Check2 = nullptr;             // Zip
    std::array<QRadioButton*, 3> Option1{};  // map sheets
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QCheckBox* Check1 = nullptr;             // Display index on picture
    std::array<QRadioButton*, 3> Option3{};  // aerial tiles
    QLineEdit* Text4 = nullptr;
    QPushButton* Command6 = nullptr;
    QCheckBox* Check4 = nullptr;  // check at every start
    QCheckBox* Check5 = nullptr;
    QCheckBox* Check6 = nullptr;

    const std::vector<SrtmServer>& servers() const { return servers_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void sourceChosen();
    void browse(int page, QLineEdit* box);

    std::vector<SrtmServer> servers_;
};

// The page shown last in this run (SRTM at first).
int LastInternetPage();
void ResetInternetOptions();  // tests

// The addresses the web update check asks (shown in the two check boxes).
QString UpdateSiteAddress(int site);

// "&Internet" in the Options menu.
void RegisterInternetOptionsCommand();

}  // namespace orv
