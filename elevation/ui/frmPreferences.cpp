// "Internet options": the dialog and the reading of the SRTM server list.
#include "frmPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "Geodesy.h"
#include "Paths.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "SrtmLayer.h"
#include "Utilities.h"
#include "frmMain.h"

namespace orv {

namespace {
int gLastPage = 0;

const char* const kModes[] = {
    "Download from Internet if a file is not found on local path",
    "Download from Internet if a file is not found on local path and keep a local copy",
    "Use local files only"};

// 1 means zipped tiles, anything else plain ones. Kept as 1 or 0, the only values the setting
// "SRTMunzip" holds, so that a server chosen from the list means the same after the next start.
int16_t ZipFlag(const QString& text) {
    return std::nearbyint(PointNumber(text)) == 1.0 ? 1 : 0;
}

void SelectMode(const std::array<QRadioButton*, 3>& options, int mode) {
    if (mode >= 0 && mode < 3) options[static_cast<size_t>(mode)]->setChecked(true);
}

int16_t ChosenMode(const std::array<QRadioButton*, 3>& options) {
    if (options[0]->isChecked()) return 0;
    if (options[1]->isChecked()) return 1;
    return 2;
}

QGroupBox* ModePage(QWidget* parent, const QString& title, std::array<QRadioButton*, 3>& options,
                    QLineEdit*& folder, QPushButton*& browse) {
    auto* frame = new QGroupBox(title, parent);
    auto* v = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);  // options without a choice until the dialog sets one
    for (size_t i = 0; i < 3; ++i) {
        options[i] = new QRadioButton(QString::fromLatin1(kModes[i]), frame);
        group->addButton(options[i]);
        v->addWidget(options[i]);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Local files path"), frame));
    folder = new QLineEdit(frame);
    browse = new QPushButton(QStringLiteral("Browse"), frame);
    row->addWidget(folder);
    row->addWidget(browse);
    v->addLayout(row);
    return frame;
}
}  // namespace

std::vector<SrtmServer> ReadSrtmServerList(const QString& path) {
    std::vector<SrtmServer> list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return list;
    std::vector<QString> fields(5);
    while (ReadCsvFields(file, fields, CsvComma) == 4) {
        if (fields[0] != QLatin1String("srtm") || fields[2].isEmpty()) continue;
        list.push_back({fields[1], fields[2], ZipFlag(fields[3])});
    }
    return list;
}

int LastInternetPage() {
    return gLastPage;
}

void ResetInternetOptions() {
    gLastPage = 0;
}

QString UpdateSiteAddress(int site) {
    return site == 1 ? QStringLiteral("https://orvesa.example.org/version.txt")
                     : QStringLiteral("https://mirror.orvesa.example.org/version.txt");
}

frmPreferences::frmPreferences(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Internet options"));
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const char* const pageNames[] = {"SRTM", "Toporama", "Web update", "Terraserver"};
    for (int k = 0; k < 4; ++k) Command1[k] = new QPushButton(QString::fromLatin1(pageNames[k]), this);
    // The Terraserver button stands third, the web update fourth.
    for (int k : {0, 1, 3, 2}) buttons->addWidget(Command1[k]);
    Command5 = new QPushButton(QStringLiteral("Cancel"), this);
    Command3 = new QPushButton(QStringLiteral("Apply"), this);
    buttons->addWidget(Command5);
    buttons->addWidget(Command3);
    top->addLayout(buttons);

    Frame1[0] =
        ModePage(this, QStringLiteral("Shuttle Radar Topography Mission (SRTM)"), Option2, Text2, Command4);
    auto* server = new QGroupBox(QStringLiteral("Internet ftp directory"), Frame1[0]);
    auto* sv = new QVBoxLayout(server);
    Combo1 = new QComboBox(server);
    Text3 = new QLineEdit(server);
    Check2 = new QCheckBox(QStringLiteral("Zip"), server);
    sv->addWidget(Combo1);
    auto* srow = new QHBoxLayout;
    srow->addWidget(Text3);
    srow->addWidget(Check2);
    sv->addLayout(srow);
    Frame1[0]->layout()->addWidget(server);

    Frame1[1] = ModePage(this, QStringLiteral("Toporama (Canada only)"), Option1, Text1, Command2);
    Check1 = new QCheckBox(QStringLiteral("Display index on picture"), Frame1[1]);
    Frame1[1]->layout()->addWidget(Check1);
    Frame1[3] = ModePage(this, QStringLiteral("Terraserver (USA only)"), Option3, Text4, Command6);

    Frame1[2] = new QGroupBox(QStringLiteral("Web update"), this);
    auto* wv = new QVBoxLayout(Frame1[2]);
    Check4 = new QCheckBox(QStringLiteral("Check every time when the program starts"), Frame1[2]);
    Check5 = new QCheckBox(QStringLiteral("Check at ") + UpdateSiteAddress(1), Frame1[2]);
    Check6 = new QCheckBox(QStringLiteral("Check at ") + UpdateSiteAddress(2), Frame1[2]);
    wv->addWidget(Check4);
    wv->addWidget(Check5);
    wv->addWidget(Check6);
    for (QGroupBox* f : Frame1) top->addWidget(f);

    for (int k = 0; k < 4; ++k) connect(Command1[k], &QPushButton::clicked, this, [this, k] { showPage(k); });
    connect(Command4, &QPushButton::clicked, this, [this] { browse(0, Text2); });
    connect(Command2, &QPushButton::clicked, this, [this] { browse(1, Text1); });
    connect(Command6, &QPushButton::clicked, this, [this] { browse(3, Text4); });
    connect(Command3, &QPushButton::clicked, this, [this] { apply(); });
    connect(Command5, &QPushButton::clicked, this, [this] { reject(); });

    // Opening.
    SetTextSelected(ToporamaPath, Text1);
    SetTextSelected(SRTMlocalPath, Text2);
    SetTextSelected(SRTMinternetPath, Text3);
    SetTextSelected(TerraserverPath, Text4);
    SelectMode(Option1, ToporamaSave);
    SelectMode(Option2, SRTMinternet & 3);
    SelectMode(Option3, TerraserverSave);
    Check1->setChecked(ToporamaGrid == 1);
    Check2->setChecked(SRTMunzip == 1);

    servers_ = ReadSrtmServerList(ProgramFolder() + QStringLiteral("internet.dat"));
    for (const SrtmServer& s : servers_) Combo1->addItem(s.name);
    Combo1->addItem(QStringLiteral("Other"));
    int chosen = Combo1->count() - 1;
    for (size_t i = 0; i < servers_.size(); ++i) {
        if (servers_[i].address == SRTMinternetPath && servers_[i].zip == SRTMunzip) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    Combo1->setCurrentIndex(chosen);
    sourceChosen();
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { sourceChosen(); });

    Check5->setChecked(WWWsite1);
    Check6->setChecked(WWWsite2);
    Check4->setChecked(WWWstart);
    Check4->setEnabled(!PartnerEdition);
    Check5->setEnabled(Check4->isEnabled());
    Check6->setEnabled(Check4->isEnabled());
    showPage(gLastPage);
}

void frmPreferences::sourceChosen() {
    const int i = Combo1->currentIndex();
    const bool other = i < 0 || i >= static_cast<int>(servers_.size());
    Text3->setEnabled(other);
    Check2->setEnabled(other);
    if (!other) {
        Text3->setText(servers_[static_cast<size_t>(i)].address);
        Check2->setChecked(servers_[static_cast<size_t>(i)].zip == 1);
    }
}

void frmPreferences::showPage(int k) {
    if (k < 0 || k > 3) return;
    for (int i = 0; i < 4; ++i) {
        Frame1[i]->setVisible(i == k);
        QFont f = Command1[i]->font();
        f.setBold(i == k);
        Command1[i]->setFont(f);
    }
    gLastPage = k;
}

void frmPreferences::browse(int page, QLineEdit* box) {
    const QString folder = BrowseFolder(
        this,
        QStringLiteral("Enter the path toward ") + Command1[page]->text() + QStringLiteral(" directory"), 64);
    if (!folder.isEmpty()) box->setText(folder);
}

void frmPreferences::apply() {
    TerraserverPath = Text4->text().trimmed();
    TerraserverSave = ChosenMode(Option3);
    ToporamaPath = Text1->text().trimmed();
    ToporamaSave = ChosenMode(Option1);
    ToporamaGrid = Check1->isChecked() ? 1 : 0;
    const int i = Combo1->currentIndex();
    if (i >= 0 && i < static_cast<int>(servers_.size())) {
        SRTMinternetPath = servers_[static_cast<size_t>(i)].address;
        SRTMunzip = servers_[static_cast<size_t>(i)].zip;
    } else {
        SRTMinternetPath = Text3->text().trimmed();
        SRTMunzip = Check2->isChecked() ? 1 : 0;
    }
    SRTMlocalPath = Text2->text().trimmed();
    SRTMinternet = ChosenMode(Option2);
    WWWsite1 = Check5->isChecked();
    WWWsite2 = Check6->isChecked();
    WWWstart = Check4->isChecked();

    WriteSetting(QStringLiteral("TerraserverPath"), TerraserverPath);
    WriteSettingInt(QStringLiteral("TerraserverSave"), TerraserverSave);
    WriteSetting(QStringLiteral("ToporamaPath"), ToporamaPath);
    WriteSettingInt(QStringLiteral("ToporamaSave"), ToporamaSave);
    WriteSettingInt(QStringLiteral("ToporamaGrid"), ToporamaGrid);
    WriteSetting(QStringLiteral("SRTMinternetPath"), SRTMinternetPath);
    WriteSetting(QStringLiteral("SRTMlocalPath"), SRTMlocalPath);
    WriteSettingInt(QStringLiteral("SRTMinternet"), SRTMinternet);
    WriteSettingInt(QStringLiteral("SRTMunzip"), SRTMunzip);
    WriteSettingBool(QStringLiteral("WWWsite1"), WWWsite1);
    WriteSettingBool(QStringLiteral("WWWsite2"), WWWsite2);
    WriteSettingBool(QStringLiteral("WWWstart"), WWWstart);
    accept();
}

void frmPreferences::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void RegisterInternetOptionsCommand() {
    RegisterCommand(QStringLiteral("mnuPreferences"), [](int) {
        frmPreferences dialog(MainWindow());
        dialog.exec();
    });
}

}  // namespace orv
