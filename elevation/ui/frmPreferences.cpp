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
#include <QStackedWidget>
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
#include "TextFit.h"
#include "Utilities.h"
#include "VersionCheck.h"
#include "frmMain.h"

namespace orv {

namespace {
// Shows the download and update settings on four stacked pages and stores them on Apply. The
// constructor builds the pages, fills them from the global settings and reads the SRTM servers
// from internet.dat into servers_, whose order is that of the server list with "Other" after it. A
// listed server locks the address and zip controls, while "Other" opens them for typing. Apply
// copies the controls into the globals and then writes those to the settings, whereas Cancel and
// Escape leave both alone. The page number kept here outlives the dialog, so the next one opens on
// the same page.
int gLastPage = 0;

// The position is the mode number that is stored: 0 downloads, 1 downloads and keeps a copy, 2
// stays local. The radio buttons are created in this order, so moving a text would change the
// meaning of saved settings.
const char* const kModes[] = {
    "Download from Internet if a file is not found on local path",
    "Download from Internet if a file is not found on local path and keep a local copy",
    "Use local files only"};

// 1 means zipped tiles, anything else plain ones. Kept as 1 or 0, the only values the setting
// "SRTMunzip" holds, so that a server chosen from the list means the same after the next start.
int16_t ZipFlag(const QString& text) {
    // Rounded before the comparison, so a field read as 1.4 still counts as zipped, while 0 or 2
    // gives 0.
    return std::nearbyint(PointNumber(text)) == 1.0 ? 1 : 0;
}

void SelectMode(const std::array<QRadioButton*, 3>& options, int mode) {
    // A number outside 0 to 2 selects nothing, and the page opens without a choice.
    if (mode >= 0 && mode < 3) options[static_cast<size_t>(mode)]->setChecked(true);
}

// The last case covers both the third button and no choice at all, so an unset page is stored as
// 2, local files only.
int16_t ChosenMode(const std::array<QRadioButton*, 3>& options) {
    if (options[0]->isChecked()) return 0;
    if (options[1]->isChecked()) return 1;
    return 2;
}

// Builds what the three data pages have in common and hands the controls back through the
// references. The frame owns them, and whatever the caller adds to its layout afterwards comes
// below the folder row.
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
    // A list that cannot be opened counts as empty, which leaves "Other" as the one entry in the
    // dialog.
    if (!file.open(QIODevice::ReadOnly)) return list;
    std::vector<QString> fields(5);
    // Reading ends at the first result other than 4 fields, and the servers gathered up to there
    // are kept.
    while (ReadCsvFields(file, fields, CsvComma) == 4) {
        // Records of another type, or without an address, are skipped without ending the list. A
        // record of srtm, a name, an address and 1 becomes a zipped server with that name and
        // address.
        if (fields[0] != QLatin1String("srtm") || fields[2].isEmpty()) continue;
        list.push_back({fields[1], fields[2], ZipFlag(fields[3])});
    }
    return list;
}

int LastInternetPage() {
    return gLastPage;
}

// Affects the next dialog only, since an open one reads the page number just once, at the end of
// its constructor.
void ResetInternetOptions() {
    gLastPage = 0;
}

// The result is meant for display: without an address it is a phrase, not something to connect to.
// Any site number other than 1 gets the second phrase.
QString UpdateSiteAddress(int site) {
    const QString address = VersionSiteAddress(site);
    if (!address.isEmpty()) return address;
    // A build without the site's address says so rather than showing one that is not asked.
    return site == 1 ? QStringLiteral("the product site (no address in this build)")
                     : QStringLiteral("the author's page (no address in this build)");
}

frmPreferences::frmPreferences(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Internet options"));
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // This order gives the page number shared by pageButtons, pages, showPage and gLastPage. The
    // order on screen is set separately below, so moving a button there does not renumber its
    // page.
    const char* const pageNames[] = {"SRTM", "Toporama", "Web update", "Terraserver"};
    for (int k = 0; k < 4; ++k) pageButtons[k] = new QPushButton(QString::fromLatin1(pageNames[k]), this);
    // The Terraserver button stands third, the web update fourth.
    for (int k : {0, 1, 3, 2}) buttons->addWidget(pageButtons[k]);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    top->addLayout(buttons);

    pages[0] = ModePage(this, QStringLiteral("Shuttle Radar Topography Mission (SRTM)"), srtmModeOptions,
                        srtmFolderEdit, srtmBrowseButton);
    auto* server = new QGroupBox(QStringLiteral("Internet ftp directory"), pages[0]);
    auto* sv = new QVBoxLayout(server);
    srtmServerCombo = new QComboBox(server);
    srtmServerEdit = new QLineEdit(server);
    srtmZipCheck = new QCheckBox(QStringLiteral("Zip"), server);
    sv->addWidget(srtmServerCombo);
    auto* srow = new QHBoxLayout;
    srow->addWidget(srtmServerEdit);
    srow->addWidget(srtmZipCheck);
    sv->addLayout(srow);
    pages[0]->layout()->addWidget(server);

    pages[1] = ModePage(this, QStringLiteral("Toporama (Canada only)"), toporamaModeOptions,
                        toporamaFolderEdit, toporamaBrowseButton);
    toporamaIndexCheck = new QCheckBox(QStringLiteral("Display index on picture"), pages[1]);
    pages[1]->layout()->addWidget(toporamaIndexCheck);
    pages[3] = ModePage(this, QStringLiteral("Terraserver (USA only)"), terraserverModeOptions,
                        terraserverFolderEdit, terraserverBrowseButton);

    pages[2] = new QGroupBox(QStringLiteral("Web update"), this);
    auto* wv = new QVBoxLayout(pages[2]);
    checkAtStartCheck = new QCheckBox(QStringLiteral("Check every time when the program starts"), pages[2]);
    firstSiteCheck = new QCheckBox(QStringLiteral("Check at ") + UpdateSiteAddress(1), pages[2]);
    secondSiteCheck = new QCheckBox(QStringLiteral("Check at ") + UpdateSiteAddress(2), pages[2]);
    wv->addWidget(checkAtStartCheck);
    wv->addWidget(firstSiteCheck);
    wv->addWidget(secondSiteCheck);
    // The pages share one place, as large as the largest of them.
    pageStack_ = new QStackedWidget(this);
    // Added by page number, so it does not matter that page 3 was built before page 2.
    for (QGroupBox* f : pages) pageStack_->addWidget(f);
    top->addWidget(pageStack_);
    // Fixed, at the size the largest page needs with the platform's font.
    top->setSizeConstraint(QLayout::SetFixedSize);

    for (int k = 0; k < 4; ++k)
        connect(pageButtons[k], &QPushButton::clicked, this, [this, k] { showPage(k); });
    connect(srtmBrowseButton, &QPushButton::clicked, this, [this] { browse(0, srtmFolderEdit); });
    connect(toporamaBrowseButton, &QPushButton::clicked, this, [this] { browse(1, toporamaFolderEdit); });
    connect(terraserverBrowseButton, &QPushButton::clicked, this,
            [this] { browse(3, terraserverFolderEdit); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Opening.
    SetTextSelected(ToporamaPath, toporamaFolderEdit);
    SetTextSelected(SRTMlocalPath, srtmFolderEdit);
    SetTextSelected(SRTMinternetPath, srtmServerEdit);
    SetTextSelected(TerraserverPath, terraserverFolderEdit);
    SelectMode(toporamaModeOptions, ToporamaSave);
    // Just the low two bits hold the mode: 5 selects mode 1, and 3 matches no button.
    SelectMode(srtmModeOptions, SRTMinternet & 3);
    SelectMode(terraserverModeOptions, TerraserverSave);
    toporamaIndexCheck->setChecked(ToporamaGrid == 1);
    srtmZipCheck->setChecked(SRTMunzip == 1);

    servers_ = ReadSrtmServerList(ProgramFolder() + QStringLiteral("internet.dat"));
    for (const SrtmServer& s : servers_) {
        srtmServerCombo->addItem(s.name);
        // Done for each server because sourceChosen can put any of these addresses into the box
        // later.
        WidenToText(srtmServerEdit, s.address);
    }
    WidenToText(srtmServerEdit, SRTMinternetPath, 40);
    for (QLineEdit* folder : {srtmFolderEdit, toporamaFolderEdit, terraserverFolderEdit})
        WidenToText(folder, folder->text(), 30);
    srtmServerCombo->addItem(QStringLiteral("Other"));
    // "Other" was added last, so it is the choice unless a listed server matches the stored
    // settings.
    int chosen = srtmServerCombo->count() - 1;
    for (size_t i = 0; i < servers_.size(); ++i) {
        // Both the address and the zip flag must match. The same address with the other flag falls
        // to "Other", which shows the stored pair instead of replacing it with the listed one. Of
        // equal entries the first wins.
        if (servers_[i].address == SRTMinternetPath && servers_[i].zip == SRTMunzip) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    srtmServerCombo->setCurrentIndex(chosen);
    // Called by hand because the signal is connected only afterwards, and because selecting an
    // index that is already current would emit nothing anyway.
    sourceChosen();
    connect(srtmServerCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { sourceChosen(); });

    firstSiteCheck->setChecked(WWWsite1);
    secondSiteCheck->setChecked(WWWsite2);
    checkAtStartCheck->setChecked(WWWstart);
    // In the partner edition the three update boxes are greyed but still show their stored values,
    // so Apply writes the same values back.
    checkAtStartCheck->setEnabled(!PartnerEdition);
    firstSiteCheck->setEnabled(checkAtStartCheck->isEnabled());
    secondSiteCheck->setEnabled(checkAtStartCheck->isEnabled());
    showPage(gLastPage);
}

void frmPreferences::sourceChosen() {
    const int i = srtmServerCombo->currentIndex();
    // Index servers_.size() is the "Other" entry, and -1 means no selection; both leave the
    // address open for typing.
    const bool other = i < 0 || i >= static_cast<int>(servers_.size());
    srtmServerEdit->setEnabled(other);
    srtmZipCheck->setEnabled(other);
    // Switching to "Other" keeps the address and zip flag of the server chosen before, which the
    // user can then use as a starting point.
    if (!other) {
        srtmServerEdit->setText(servers_[static_cast<size_t>(i)].address);
        srtmZipCheck->setChecked(servers_[static_cast<size_t>(i)].zip == 1);
    }
}

void frmPreferences::showPage(int k) {
    // A number outside the four pages changes neither the view nor the remembered page.
    if (k < 0 || k > 3) return;
    pageStack_->setCurrentWidget(pages[k]);
    for (int i = 0; i < 4; ++i) {
        QFont f = pageButtons[i]->font();
        f.setBold(i == k);
        pageButtons[i]->setFont(f);
    }
    // Remembered when the page is shown rather than on Apply, so a cancelled dialog also reopens
    // where it was left.
    gLastPage = k;
}

// The page number only supplies the button caption for the prompt; the chosen folder goes into the
// given box and reaches the settings on Apply.
void frmPreferences::browse(int page, QLineEdit* box) {
    const QString folder = BrowseFolder(
        this,
        QStringLiteral("Enter the path toward ") + pageButtons[page]->text() + QStringLiteral(" directory"),
        64);
    // An empty result keeps the folder already in the box.
    if (!folder.isEmpty()) box->setText(folder);
}

void frmPreferences::apply() {
    TerraserverPath = terraserverFolderEdit->text().trimmed();
    TerraserverSave = ChosenMode(terraserverModeOptions);
    ToporamaPath = toporamaFolderEdit->text().trimmed();
    ToporamaSave = ChosenMode(toporamaModeOptions);
    ToporamaGrid = toporamaIndexCheck->isChecked() ? 1 : 0;
    const int i = srtmServerCombo->currentIndex();
    // For a listed server the values come straight from the list, so they equal its entry exactly
    // and the next dialog finds it again. A typed address is trimmed first.
    if (i >= 0 && i < static_cast<int>(servers_.size())) {
        SRTMinternetPath = servers_[static_cast<size_t>(i)].address;
        SRTMunzip = servers_[static_cast<size_t>(i)].zip;
    } else {
        SRTMinternetPath = srtmServerEdit->text().trimmed();
        SRTMunzip = srtmZipCheck->isChecked() ? 1 : 0;
    }
    SRTMlocalPath = srtmFolderEdit->text().trimmed();
    SRTMinternet = ChosenMode(srtmModeOptions);
    WWWsite1 = firstSiteCheck->isChecked();
    WWWsite2 = secondSiteCheck->isChecked();
    WWWstart = checkAtStartCheck->isChecked();

    // Written from the globals set above, not from the controls again, so the running program and
    // the saved settings hold the same trimmed values.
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
    // Closes the dialog last, after the values are stored; its result code is not used by the menu
    // command.
    accept();
}

void frmPreferences::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Same way out as the Cancel button: no setting is touched.
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void RegisterInternetOptionsCommand() {
    RegisterCommand(QStringLiteral("mnuPreferences"), [](int) {
        // The dialog lives on the stack for the length of the modal exec, so each opening reads
        // the settings and the server list afresh.
        frmPreferences dialog(MainWindow());
        dialog.exec();
    });
}

}  // namespace orv
