// "GPS options": every setting of the GPS links and the multicast channel, Apply to restart the
// links with them, Play back to play the GPS log. The dialog only shows and takes back values.
#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orv {

class frmGPS : public QDialog {
    Q_OBJECT
public:
    explicit frmGPS(QWidget* owner = nullptr);

    // The settings and option bits from the controls, clamped as the boxes allow.
    void update();
    void apply();     // Apply
    void playBack();  // Play back
    void browse();    // Browse

    QCheckBox* useLocalGps() const { return useLocalCheck_; }                                // Check1
    QCheckBox* sendMine() const { return sendMineCheck_; }                                   // Check2
    QCheckBox* multicast() const { return multicastCheck_; }                                 // Check3
    QCheckBox* redraw() const { return redrawCheck_; }                                       // Check4
    QCheckBox* record() const { return recordCheck_; }                                       // Check5
    QCheckBox* simulate() const { return simulateCheck_; }                                   // Check6
    QCheckBox* checksum() const { return checksumCheck_; }                                   // Check7
    QCheckBox* trace() const { return traceCheck_; }                                         // Check8
    QCheckBox* recordAll() const { return recordAllCheck_; }                                 // Check9
    QRadioButton* source(int i) const { return sourceOption_[static_cast<size_t>(i)]; }      // Option3(i)
    QRadioButton* sentence(int i) const { return sentenceOption_[static_cast<size_t>(i)]; }  // Option2(i)
    QRadioButton* speed(int i) const { return speedOption_[static_cast<size_t>(i)]; }        // Option1(i)
    QLineEdit* serialPortBox() const { return serialPortEdit_; }
    QLineEdit* gpsHostBox() const { return gpsHostEdit_; }
    QLineEdit* gpsPortBox() const { return gpsPortEdit_; }
    QLineEdit* groupBox() const { return groupEdit_; }
    QLineEdit* channelPortBox() const { return channelPortEdit_; }
    QLineEdit* ttlBox() const { return ttlEdit_; }
    QLineEdit* txIntervalBox() const { return txIntervalEdit_; }
    QLineEdit* rxIntervalBox() const { return rxIntervalEdit_; }
    QLineEdit* logFileBox() const { return logFileEdit_; }
    QLineEdit* readIntervalBox() const { return readIntervalEdit_; }
    QComboBox* myUnit() const { return myUnitCombo_; }
    QWidget* serialFrame() const { return serialFrame_; }
    QWidget* networkFrame() const { return networkFrame_; }

private:
    void load();
    void chooseSource(int i);

    QCheckBox* useLocalCheck_ = nullptr;             // Check1
    QCheckBox* sendMineCheck_ = nullptr;             // Check2
    QCheckBox* multicastCheck_ = nullptr;            // Check3
    QCheckBox* redrawCheck_ = nullptr;               // Check4
    QCheckBox* recordCheck_ = nullptr;               // Check5
    QCheckBox* simulateCheck_ = nullptr;             // Check6
    QCheckBox* checksumCheck_ = nullptr;             // Check7
    QCheckBox* traceCheck_ = nullptr;                // Check8
    QCheckBox* recordAllCheck_ = nullptr;            // Check9
    std::array<QRadioButton*, 3> sourceOption_{};    // Option3: serial port, TCP client, UDP multicast
    std::array<QRadioButton*, 2> sentenceOption_{};  // Option2: GPRMC, GPGGA
    std::array<QRadioButton*, 2> speedOption_{};     // Option1: 4800, 9600 bps
    QLineEdit* serialPortEdit_ = nullptr;            // Text1
    QLineEdit* gpsHostEdit_ = nullptr;               // Text2
    QLineEdit* groupEdit_ = nullptr;                 // Text3
    QLineEdit* channelPortEdit_ = nullptr;           // Text4
    QLineEdit* ttlEdit_ = nullptr;                   // Text5
    QLineEdit* txIntervalEdit_ = nullptr;            // Text6
    QLineEdit* rxIntervalEdit_ = nullptr;            // Text7
    QLineEdit* logFileEdit_ = nullptr;               // Text8
    QLineEdit* readIntervalEdit_ = nullptr;          // Text9
    QLineEdit* gpsPortEdit_ = nullptr;               // Text10
    QComboBox* myUnitCombo_ = nullptr;               // Combo1
    QWidget* serialFrame_ = nullptr;                 // the serial box
    QWidget* networkFrame_ = nullptr;                // the network box
    QPushButton* applyButton_ = nullptr;             // Command1
    QPushButton* playBackButton_ = nullptr;          // Command2
    QPushButton* cancelButton_ = nullptr;            // Command3
    QPushButton* browseButton_ = nullptr;            // Command4
};

}  // namespace orv
